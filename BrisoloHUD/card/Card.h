// The HUD's card on screen, whichever surface shows it: an X11 window kept
// above the others, or a surface on a Wayland compositor's overlay layer.
// The card does the same on both: it draws the model and repaints what an
// update changed, moves by a drag that snaps to the screen's edges where it
// ends, stays whole on a screen, opens its copy of the menu on a right press
// (or Ctrl with a left one), lets the pointer through while locked, and
// reports where it went. The visibility rules, the menu commands and the
// application see only this.
#pragma once

#include "card/CardSurface.h"
#include "card/Drag.h"
#include "state/HudWindow.h"
#include "views/Panel.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace ui {
class RenderCache;
}

namespace brisolo {

class Model;

class Card : public QObject, public HudWindow, private CardSurface::Events {
    Q_OBJECT
public:
    Card(Model& model, std::unique_ptr<CardSurface> surface);
    ~Card() override;

    void show() override;
    void hide() override;
    QRect geometry() const override { return frame_; }
    void setGeometry(const QRect& r) override;
    QSize sizeHint() const override;

    // Replaces the menu popped up on the card; the card owns it.
    void setContextMenu(std::unique_ptr<QMenu> menu);
    QMenu* contextMenu() const { return menu_.get(); }

    // From now on every move calls onMoved with the frame's new bottom-left
    // corner, when it differs from the last one reported or placed; a drag
    // calls it once, when it ends. Never where the card's position means
    // nothing, so nothing stores a place it never had.
    void reportMoves(std::function<void(QPoint)> onMoved);

    // The screens as the surface's desktop has them, for the card's first place.
    CardSurface::Screens screens() const { return surface_->screens(); }

    // Goes on on `surface` in place of the one it had, with its place, its
    // lock and whether it shows as they are: where it was shown, it shows
    // there again.
    void replaceSurface(std::unique_ptr<CardSurface> surface);

signals:
    // The surface can show the card no more (`why` says so): told once a
    // surface, from the event loop, never from within the surface's own
    // call, so that a handler may replace it.
    void surfaceLost(const QString& why);

private:
    void paint(QPainter& p, const QRectF& clip) override;
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pointer) override;
    void pointerMoved(QPoint pointer, bool leftHeld) override;
    void released(Qt::MouseButton button) override;
    void pointerLeft() override;
    void screensChanged() override;
    void opaqueChanged() override;
    void lost(const QString& why) override;

    void modelChanged();
    void openMenu(QPoint pointer);
    void endDrag();
    // The surface's input follows the model's lock.
    void followLock();
    void reportMove();
    CardSurface::Placing moving() const;
    // `frame` moved so the card is whole on a screen, where that is the card's task.
    QRect onScreen(const QRect& frame) const;
    // `frame` moved so its card snaps to the screens' edges near it.
    QRect snapped(const QRect& frame) const;
    // The card inside a frame, less the clear margin its shadow takes.
    static QRect cardIn(const QRect& frame);
    // The panel laid out for the model as it is now: made on first use after
    // a change, then shared by fitting, clipping and painting.
    const PanelLayout& laidOut() const;
    void clip();
    // Makes `surface` the card's: attached, its traits and drawing taken in,
    // clipped to the card.
    void take(std::unique_ptr<CardSurface> surface);

    Model& model_;
    std::unique_ptr<CardSurface> surface_;
    CardSurface::Traits traits_;
    // What drawing keeps from one paint to the next: the card and its shadow
    // until the card's size or colours change, shaped text, measurements.
    std::unique_ptr<ui::RenderCache> cache_;
    mutable std::optional<PanelLayout> layout_;
    std::unique_ptr<QMenu> menu_;
    std::function<void(QPoint)> onMoved_;
    QPoint lastCorner_;
    QRect frame_;
    bool shown_ = false;
    bool locked_ = false;
    bool opaque_ = false;
    bool lost_ = false;
    Drag drag_;
};

} // namespace brisolo
