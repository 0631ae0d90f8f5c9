// The compositor's globals the HUD binds, as the registry announces them.
// Outputs, the seat and the relative-pointer manager are handed on as they
// come, since the objects that watch them come and go with them.
#pragma once

#include "base/Result.h"
#include "wayland/WlPtr.h"

#include <cstdint>
#include <functional>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zxdg_output_manager_v1;
struct zwp_relative_pointer_manager_v1;
struct zwlr_output_manager_v1;
struct xdg_wm_base;

namespace wayland {

class Globals {
public:
    explicit Globals(wl_display* display);
    ~Globals() = default;
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

    // Waits for the globals, then for what binding them sent (the outputs'
    // places); a failure, saying why, when the connection failed or lacks
    // what a card needs. Set the callbacks first.
    brisolo::Result<void> bind();

    wl_registry* registry() const { return registry_.get(); }
    wl_compositor* compositor() const { return compositor_.get(); }
    wl_shm* shm() const { return shm_.get(); }
    wl_seat* seat() const { return seat_.get(); }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_.get(); }
    wp_viewporter* viewporter() const { return viewporter_.get(); }
    wp_fractional_scale_manager_v1* fractionalScale() const { return fractional_.get(); }
    zxdg_output_manager_v1* xdgOutputs() const { return xdgOutputs_.get(); }
    zwp_relative_pointer_manager_v1* relativePointers() const { return relativePointers_.get(); }
    // For the card's menu, a popup of its surface; answered when pinged.
    xdg_wm_base* windows() const { return windows_.get(); }

    std::function<void(std::uint32_t global, std::uint32_t version)> onOutput;
    std::function<void(std::uint32_t global)> onRemoved;
    // The first seat, the xdg_output manager, the relative-pointer manager.
    std::function<void()> onSeat;
    std::function<void()> onXdgOutputs;
    std::function<void()> onRelativePointers;
    // The heads' manager, where the compositor has one: the receiver owns it.
    std::function<void(WlPtr<zwlr_output_manager_v1>)> onOutputHeads;

private:
    friend struct RegistryListener;

    wl_display* display_;
    // Destroyed in reverse, the registry last.
    WlPtr<wl_registry> registry_;
    WlPtr<wl_compositor> compositor_;
    WlPtr<wl_shm> shm_;
    WlPtr<zwlr_layer_shell_v1> layerShell_;
    WlPtr<wp_viewporter> viewporter_;
    WlPtr<wp_fractional_scale_manager_v1> fractional_;
    WlPtr<zxdg_output_manager_v1> xdgOutputs_;
    WlPtr<wl_seat> seat_;
    WlPtr<zwp_relative_pointer_manager_v1> relativePointers_;
    WlPtr<xdg_wm_base> windows_;
    std::uint32_t windowsName_ = 0;
};

} // namespace wayland
