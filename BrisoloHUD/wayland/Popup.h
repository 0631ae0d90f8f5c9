// A popup of one of our surfaces (the card's layer surface, or another
// popup): placed by the compositor next to a rectangle of its parent, kept on
// the output, above the overlay layer, and ended by the compositor when the
// rider clicks elsewhere. What it shows is drawn by its owner, into shared
// memory at the parent's scale; this is the protocol.
#pragma once

#include "wayland/BufferPool.h"
#include "wayland/WlPtr.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
struct wl_surface;
struct wp_viewport;
struct xdg_popup;
struct xdg_positioner;
struct xdg_surface;
struct zwlr_layer_surface_v1;

namespace wayland {

class Connection;

class Popup {
public:
    // Paints all of it (logical units) onto a cleared painter.
    using Paint = std::function<void(QPainter&)>;

    // Where it goes against the parent's `anchor` (the parent's own logical
    // units): down and right of it from its bottom-right corner (a menu at
    // the pointer), or from its top-right corner (a submenu beside its row);
    // flipped or slid by the compositor to stay on the output.
    enum class Side { BelowRight, Beside };

    // Null where the compositor has no xdg-shell. `serial` is the press's
    // that opened it: the popup takes the pointer with it.
    static std::unique_ptr<Popup> ofLayer(Connection& connection, zwlr_layer_surface_v1* parent, QRect anchor,
                                          Side side, QSize size, double scale, std::uint32_t serial, Paint paint);
    static std::unique_ptr<Popup> ofPopup(Connection& connection, Popup& parent, QRect anchor, Side side,
                                          QSize size, double scale, std::uint32_t serial, Paint paint);
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    wl_surface* surface() const { return surface_.get(); }
    // Draws it again at the next chance.
    void redraw();

    // The compositor ended it (a click elsewhere): nothing of it shows any more.
    std::function<void()> onDone;

private:
    Popup(Connection& connection, QSize size, double scale, Paint paint);
    // The surface and its xdg_surface, which the positioner's popup needs.
    void makeSurface();
    WlPtr<xdg_positioner> positioner(QRect anchor, Side side) const;
    void start(xdg_popup* popup, std::uint32_t serial);
    void configured(std::uint32_t serial);
    void draw();

    friend struct PopupListeners;

    Connection& connection_;
    QSize size_;
    double scale_;
    Paint paint_;
    // In the order they are made: each goes before what it was made from.
    WlPtr<wl_surface> surface_;
    WlPtr<xdg_surface> xdgSurface_;
    WlPtr<wp_viewport> viewport_;
    WlPtr<xdg_popup> popup_;
    BufferPool buffers_;
    bool configured_ = false;
    bool wanted_ = false;
};

} // namespace wayland
