// The card as a surface on the Wayland compositor's overlay layer, for
// compositors that offer one (KWin, sway and the other wlroots ones): there
// an X11 window is drawn at one pixel per point and enlarged by the
// compositor, blurred or blocky; this one is drawn at the output's own scale.
// It is above full-screen windows, on every workspace and never takes the
// keyboard by what the layer is. Qt itself stays on XWayland for the tray
// and the menu, which opens beside the card so that nothing covers it.
//
// Positions are in the compositor's logical coordinates, which are also the
// X11 root's on XWayland, so stored places mean the same for both cards.
#pragma once

#include "shell/Card.h"
#include "shell/Drag.h"
#include "views/Panel.h"

#include <QObject>
#include <QPointF>

#include <memory>
#include <optional>

namespace ui {
class RenderCache;
}

namespace wayland {
class Connection;
class LayerSurface;
struct Output;
struct PointerEvent;
} // namespace wayland

namespace brisolo {

class Model;

class LayerCard : public QObject, public Card {
    Q_OBJECT
public:
    LayerCard(Model& model, std::unique_ptr<wayland::Connection> connection);
    ~LayerCard() override;

    void show() override;
    void hide() override;
    QRect geometry() const override { return geometry_; }
    void setGeometry(const QRect& r) override;
    QSize sizeHint() const override;

    void setContextMenu(std::unique_ptr<QMenu> menu) override;
    QMenu* contextMenu() const override { return menu_.get(); }
    void reportMoves(std::function<void(QPoint)> onMoved) override;

    bool isVisible() const { return shown_; }

private:
    void modelChanged();
    void pointer(const wayland::PointerEvent& e);
    void openMenu();
    void endDrag();
    void followLock();
    // Puts the surface where geometry_ says, on the output it belongs to.
    void place();
    void keepOnOutputs();
    void reportMove();
    QList<QRect> outputAreas() const;
    const wayland::Output* outputFor(const QRect& frame) const;
    QPoint pointerOnScreen() const;
    const PanelLayout& laidOut() const;

    Model& model_;
    std::unique_ptr<wayland::Connection> connection_;
    // What drawing it again can reuse: text, the blurred shadow, the card.
    std::unique_ptr<ui::RenderCache> cache_;
    std::unique_ptr<wayland::LayerSurface> surface_;
    mutable std::optional<PanelLayout> layout_;
    std::unique_ptr<QMenu> menu_;
    std::function<void(QPoint)> onMoved_;
    QPoint lastCorner_;
    QRect geometry_;
    bool shown_ = false;
    bool locked_ = false;
    Drag drag_;
    QPoint pressedAt_;
    QPointF travelled_;
    // Where the pointer is on the card, while it is over it.
    std::optional<QPointF> pointerAt_;
};

} // namespace brisolo
