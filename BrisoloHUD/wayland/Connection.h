// The HUD's own connection to the Wayland compositor, beside Qt's (which may
// be on XWayland): the globals the card needs, the outputs with their logical
// places and scales, and the seat's pointer, each in a file of its own; this
// is the face the card sees.
#pragma once

#include "base/Result.h"
#include "wayland/Outputs.h"
#include "wayland/Pointer.h"
#include "wayland/WlPtr.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

struct wl_display;
struct wl_compositor;
struct wl_shm;
struct wl_output;
struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct wl_seat;
struct xdg_wm_base;

namespace wayland {

class EventPump;
class Globals;

class Connection : public QObject {
    Q_OBJECT
public:
    // The compositor named by WAYLAND_DISPLAY, when it puts surfaces on an
    // overlay layer; else a failure saying why: no Wayland session, nobody
    // answering there, or a compositor without the layer shell (GNOME Shell).
    static brisolo::Result<std::unique_ptr<Connection>> open();
    ~Connection() override;

    wl_display* display() const { return display_.get(); }
    wl_compositor* compositor() const;
    wl_shm* shm() const;
    zwlr_layer_shell_v1* layerShell() const;
    wp_viewporter* viewporter() const;
    wp_fractional_scale_manager_v1* fractionalScale() const;
    wl_seat* seat() const;
    // Null where the compositor has no xdg-shell (no popups, so no menu).
    xdg_wm_base* windows() const;

    // The outputs whose place is known.
    std::vector<const Output*> outputs() const;
    const Output* output(wl_output* handle) const;
    // Its serial number, where the compositor tells one.
    QString serial(const Output& o) const;

    // Sends what was asked; call after a group of requests.
    void flush();

    // The one receiver of pointer events over our surfaces.
    std::function<void(const PointerEvent&)> onPointer;

signals:
    // An output came, went, moved or changed its scale.
    void outputsChanged();
    // The compositor closed the connection or sent a protocol error; `why`
    // names the error.
    void lost(const QString& why);

private:
    explicit Connection(wl_display* display);
    brisolo::Result<void> start();

    // Destroyed in reverse: what watches a global goes before the global, and
    // the connection last.
    WlPtr<wl_display> display_;
    std::unique_ptr<Globals> globals_;
    std::unique_ptr<Outputs> outputs_;
    std::unique_ptr<Pointer> pointer_;
    std::unique_ptr<EventPump> pump_;
};

} // namespace wayland
