// The HUD's own connection to the Wayland compositor, beside Qt's (which may
// be on XWayland): the globals the card needs, the outputs with their logical
// places and scales, and the seat's pointer. Events are read and dispatched
// from Qt's event loop; nothing polls.
#pragma once

#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_pointer;
struct wl_surface;
struct wl_output;
struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;
struct wl_cursor_theme;

class QSocketNotifier;

namespace wayland {

class Connection;

// One monitor as the compositor lays them out, in logical units (what the
// X11 root of its XWayland uses too).
struct Output {
    wl_output* handle = nullptr;
    std::uint32_t global = 0;
    zxdg_output_v1* xdg = nullptr;
    QRect logical;
    int scale = 1; // the integer scale wl_output tells
    bool done = false;
    Connection* connection = nullptr;
};

// What the seat's pointer did over one of our surfaces, in that surface's
// logical coordinates; a Moved event says by how much the pointer moved
// (dx, dy), which compositors tell alike whether or not a button is down
// and wherever they have the surface at the moment.
struct PointerEvent {
    enum Kind { Enter, Leave, Motion, Press, Release, Moved } kind;
    wl_surface* surface = nullptr;
    double x = 0;
    double y = 0;
    Qt::MouseButton button = Qt::NoButton;
};

class Connection : public QObject {
    Q_OBJECT
public:
    // The compositor named by WAYLAND_DISPLAY, when it puts surfaces on an
    // overlay layer; else null (no Wayland session, or one without the layer
    // shell, such as GNOME Shell).
    static std::unique_ptr<Connection> open();
    ~Connection() override;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    wp_viewporter* viewporter() const { return viewporter_; }
    wp_fractional_scale_manager_v1* fractionalScale() const { return fractional_; }

    // The outputs whose place is known.
    std::vector<const Output*> outputs() const;
    const Output* output(wl_output* handle) const;

    // Sends what was asked; call after a group of requests.
    void flush();

    // The one receiver of pointer events over our surfaces.
    std::function<void(const PointerEvent&)> onPointer;

signals:
    // An output came, went, moved or changed its scale.
    void outputsChanged();
    // The compositor closed the connection or sent a protocol error.
    void lost();

private:
    explicit Connection(wl_display* display);
    bool bindGlobals();
    void readEvents();
    void dispatchPending();
    void addOutput(std::uint32_t global, std::uint32_t version);
    void watchOutput(Output& o);
    void removeGlobal(std::uint32_t global);
    void outputDone(Output& o);
    void seatCapabilities(std::uint32_t caps);
    void watchRelativeMotion();
    // The arrow over our surfaces, instead of whatever the pointer showed last.
    void showArrow(std::uint32_t serial);

    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractional_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::unique_ptr<QSocketNotifier> notifier_;
    zwp_relative_pointer_manager_v1* relativePointers_ = nullptr;
    zwp_relative_pointer_v1* relativePointer_ = nullptr;
    wl_surface* pointerOver_ = nullptr;
    wl_cursor_theme* cursorTheme_ = nullptr;
    int cursorScale_ = 0;
    wl_surface* cursorSurface_ = nullptr;
    bool lost_ = false;

    friend struct Listeners;
};

} // namespace wayland
