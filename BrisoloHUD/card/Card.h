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
#include "card/Place.h"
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

    // From now on every move the rider makes calls onMoved with the new
    // place (the frame's bottom-left corner and its screen), when it differs
    // from the last one reported or placed: a drag once, when it ends; a
    // screen chosen; a resize while the card is at the rider's place. Never
    // a move the screens forced (one went away, shrank or changed scale),
    // nor where the card's position means nothing, so nothing stores a
    // place the rider never chose.
    void reportMoves(std::function<void(const RiderPlace&)> onMoved);
    // The rider's place to keep from the start: on its screen where that is
    // there, else at `meanwhile` until it comes.
    void placeAt(const RiderPlace& chosen, const QRect& meanwhile);

    QList<ScreenChoice> screenChoices() const override;
    void moveToScreen(const ScreenId& id) override;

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
    // What screenChoices() gives changed: a screen came or went, or the card
    // is on another.
    void screenChoicesChanged();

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
    // The card is where the rider put it: kept as the rider's place.
    void riderMoved();
    // Where the card goes now that the screens are as they are: the rider's
    // place on its own screen, else kept whole where it is.
    QRect placed(const QRect& frame);
    // The screen the frame is on now, to keep with a place.
    std::optional<PlaceScreen> screenOf(const QRect& frame) const;
    void noteScreenChoices();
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
    std::function<void(const RiderPlace&)> onMoved_;
    // What the rider chose (or the card started at), and whether the
    // screens keep the card elsewhere now.
    std::optional<RiderPlace> chosen_;
    bool pushed_ = false;
    QList<ScreenChoice> choices_;
    QRect frame_;
    bool shown_ = false;
    bool locked_ = false;
    bool opaque_ = false;
    bool lost_ = false;
    Drag drag_;
};

} // namespace brisolo
