// The seat's pointer over our surfaces: where it is, its buttons, and by how
// much it moves, handed on as PointerEvents; the arrow shown on entry.
#pragma once

#include "wayland/Cursor.h"
#include "wayland/WlPtr.h"

#include <Qt>

#include <cstdint>
#include <functional>

struct wl_pointer;
struct wl_surface;
struct zwp_relative_pointer_v1;

namespace wayland {

class Globals;

// What the seat's pointer did over one of our surfaces, in that surface's
// logical coordinates: MovedTo says where the pointer is now (x, y), MovedBy
// by how much it moved (dx, dy), which compositors tell alike whether or not
// a button is down and wherever they have the surface at the moment.
struct PointerEvent {
    enum Kind { Enter, Leave, MovedTo, Press, Release, MovedBy } kind;
    wl_surface* surface = nullptr;
    double x = 0;
    double y = 0;
    Qt::MouseButton button = Qt::NoButton;
    // A press's: what a popup opened by it grabs the pointer with.
    std::uint32_t serial = 0;
};

class Pointer {
public:
    // `cursorScale` says the scale to draw the arrow at when it is shown.
    Pointer(Globals& globals, std::function<int()> cursorScale);
    ~Pointer() = default;
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // The seat came: its pointer is taken when it has one.
    void watchSeat();
    // The relative-pointer manager came.
    void watchRelativeMotion();

    std::function<void(const PointerEvent&)> onEvent;

private:
    void capabilities(std::uint32_t caps);
    void tell(const PointerEvent& e);

    friend struct PointerListeners;

    Globals& globals_;
    std::function<int()> cursorScale_;
    Cursor cursor_;
    // The relative pointer, made from the pointer, goes first.
    WlPtr<wl_pointer> pointer_;
    WlPtr<zwp_relative_pointer_v1> relative_;
    // The surface the pointer is over, which later events do not name.
    wl_surface* over_ = nullptr;
};

} // namespace wayland
