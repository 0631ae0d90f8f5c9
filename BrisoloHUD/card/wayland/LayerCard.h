// The card as a surface on the Wayland compositor's overlay layer, for
// compositors that offer one (KWin, sway and the other wlroots ones): there
// an X11 window is drawn at one pixel per point and enlarged by the
// compositor, blurred or blocky; this one is drawn at the output's own scale.
// It is above full-screen windows, on every workspace and never takes the
// keyboard by what the layer is. Where Qt runs on XWayland, its menu opens
// beside the card so that nothing covers it; where Qt is a Wayland client
// itself (no X server), it holds the tray alone, and the card shows the
// menu's items itself, as popups of its surface (LayerMenu).
//
// Positions are in the compositor's logical coordinates, which are also the
// X11 root's on XWayland, so stored places mean the same for both cards.
#pragma once

#include "card/CardSurface.h"

#include <QObject>
#include <QPointF>

#include <cstdint>

#include <memory>
#include <optional>

namespace wayland {
class Connection;
class LayerSurface;
struct Output;
struct PointerEvent;
} // namespace wayland

namespace brisolo {

class LayerMenu;

class LayerCard : public QObject, public CardSurface {
    Q_OBJECT
public:
    // `qtMenus`: Qt runs on X11, whose menus open anywhere on the screen.
    LayerCard(std::unique_ptr<wayland::Connection> connection, bool qtMenus);
    ~LayerCard() override;

    void attach(Events& events) override;
    Traits traits() const override { return {.placesCard = true, .keepsOnScreens = true, .menuBeside = true}; }
    QList<QRect> screenAreas() const override;
    // Named as the compositor names its outputs.
    QList<Screen> screenList() const override;
    // The compositor's outputs; the first is the main one, and panels keep
    // nothing of it from a surface on the overlay layer.
    Screens screens() const override;

    // On the output the frame lies on most; a drag keeps the output it
    // started on until it ends.
    void place(const QRect& frame, Placing why) override;
    void unmap() override;
    void passPointerThrough(bool through) override;

    // Drawn when the compositor asks for the next frame.
    void redraw(const QRegion& region) override;
    // Always composited: nothing to clip.
    void clipTo(const std::optional<QPainterPath>&) override {}

    // Where Qt's menu cannot open over the card: the menu drawn here, at the
    // pointer, above the card.
    bool openMenu(QMenu& menu, QPoint pointer) override;
    void closeMenu() override;

private:
    void pointer(const wayland::PointerEvent& e);
    // Puts the surface at frame_, on the output it belongs to.
    void placeSurface();
    const wayland::Output* outputFor(const QRect& frame) const;
    QPoint pointerOnScreen() const;

    std::unique_ptr<wayland::Connection> connection_;
    bool qtMenus_;
    std::unique_ptr<wayland::LayerSurface> surface_;
    std::unique_ptr<LayerMenu> menu_;
    // The last press's, which a menu it opens grabs the pointer with.
    std::uint32_t pressSerial_ = 0;
    Events* events_ = nullptr;
    QRect frame_;
    bool shown_ = false;
    bool dragging_ = false;
    QPoint pressedAt_;
    QPointF travelled_;
    // Where the pointer is on the card, while it is over it.
    std::optional<QPointF> pointerAt_;
};

} // namespace brisolo
