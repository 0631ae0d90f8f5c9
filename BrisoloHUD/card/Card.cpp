#include "card/Card.h"

#include "card/MenuHandover.h"
#include "card/MenuPlace.h"
#include "card/Origin.h"
#include "card/ScreenFit.h"
#include "card/Snap.h"
#include "state/Model.h"
#include "views/ui/Damage.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Renderer.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace brisolo {

Card::Card(Model& model, std::unique_ptr<CardSurface> surface)
    : model_(model), surface_(std::move(surface)), cache_(std::make_unique<ui::RenderCache>())
{
    surface_->attach(*this);
    traits_ = surface_->traits();
    opaque_ = surface_->drawsOpaque();
    frame_ = QRect(QPoint(0, 0), surface_->initialSize(sizeHint()));
    clip();
    followLock();
    connect(&model_, &Model::changed, this, &Card::modelChanged);
}

Card::~Card() = default;

void Card::modelChanged()
{
    // A ride's update changes a few numbers: repaint where the drawing
    // changed, not the whole card (a new size repaints it all anyway).
    const std::optional<PanelLayout> before = std::move(layout_);
    layout_.reset();
    followLock();
    clip(); // the card's outline may follow the settings
    if (before && before->size == laidOut().size)
        surface_->redraw(ui::damage(before->drawing, laidOut().drawing));
    else
        surface_->redraw({});
}

void Card::show()
{
    shown_ = true;
    const QRect fitted = onScreen(frame_);
    const bool moved = fitted != frame_;
    frame_ = fitted;
    surface_->place(frame_, CardSurface::Placing::Show);
    if (moved)
        reportMove();
}

void Card::hide()
{
    endDrag();
    // Its menu would otherwise stay on screen over a HUD that is gone.
    if (menu_)
        menu_->close();
    surface_->closeMenu();
    shown_ = false;
    surface_->unmap();
}

void Card::setGeometry(const QRect& r)
{
    // The model's change already asked for a repaint; painting here at once
    // would paint once per message when updates arrive faster than the screen.
    frame_ = onScreen(r);
    if (shown_)
        surface_->place(frame_, moving());
    if (!drag_.dragging())
        reportMove();
}

QSize Card::sizeHint() const
{
    const QSizeF s = laidOut().size;
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void Card::setContextMenu(std::unique_ptr<QMenu> menu)
{
    // A menu the surface shows of the old one would show what was.
    surface_->closeMenu();
    handOver(menu_, std::move(menu));
}

void Card::reportMoves(std::function<void(QPoint)> onMoved)
{
    lastCorner_ = origin::bottomLeft(frame_);
    onMoved_ = std::move(onMoved);
}

void Card::paint(QPainter& p, const QRectF& clip)
{
    ui::render(p, laidOut().drawing, cache_.get(), clip);
}

void Card::pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pointer)
{
    // Where the menu is a window of another server (X11 beside a native
    // surface), a press on the card never reaches it: the press closes it.
    if (menu_ && menu_->isVisible()) {
        menu_->close();
        return;
    }
    if (opensMenu(button, modifiers) && menu_) {
        endDrag();
        openMenu(pointer);
    } else if (button == Qt::LeftButton) {
        drag_.press(pointer, frame_.topLeft());
    }
}

void Card::pointerMoved(QPoint pointer, bool leftHeld)
{
    if (!drag_.pressed() || !leftHeld) {
        endDrag(); // the release went elsewhere
        return;
    }
    if (const auto at = drag_.follow(pointer, QApplication::startDragDistance())) {
        frame_ = onScreen(QRect(*at, frame_.size()));
        surface_->place(frame_, CardSurface::Placing::Drag);
    }
}

void Card::released(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        endDrag();
}

void Card::pointerLeft()
{
    endDrag();
}

void Card::screensChanged()
{
    const QRect fitted = onScreen(frame_);
    const bool moved = fitted != frame_;
    frame_ = fitted;
    // Also where it stays put: its screen may be gone from under it.
    if (shown_)
        surface_->place(frame_, moving());
    if (moved)
        reportMove();
}

void Card::opaqueChanged()
{
    const bool opaque = surface_->drawsOpaque();
    if (opaque == opaque_)
        return;
    opaque_ = opaque;
    layout_.reset();
    clip();
    surface_->redraw({});
}

void Card::lost(const QString& why)
{
    if (lost_)
        return;
    lost_ = true;
    QMetaObject::invokeMethod(this, [this, why] { emit surfaceLost(why); }, Qt::QueuedConnection);
}

void Card::replaceSurface(std::unique_ptr<CardSurface> surface)
{
    // A drag ends where the card is: its release would go to the old surface, or nowhere.
    const bool dragged = drag_.end();
    surface_ = std::move(surface);
    lost_ = false;
    surface_->attach(*this);
    traits_ = surface_->traits();
    const bool opaque = surface_->drawsOpaque();
    if (opaque != opaque_) {
        opaque_ = opaque;
        layout_.reset();
    }
    clip();
    surface_->passPointerThrough(locked_);
    if (dragged && traits_.placesCard)
        frame_ = snapped(frame_);
    frame_ = onScreen(frame_);
    if (shown_) {
        surface_->place(frame_, CardSurface::Placing::Show);
        surface_->redraw({});
    }
    reportMove();
}

void Card::openMenu(QPoint pointer)
{
    if (surface_->openMenu(*menu_, pointer))
        return;
    if (!traits_.menuBeside) {
        menu_->popup(pointer);
        return;
    }
    const QList<QRect> areas = surface_->screenAreas();
    const QRect area = screenfit::areaFor(frame_, areas).value_or(frame_);
    menu_->popup(menuBeside(cardIn(frame_), pointer, menu_->sizeHint(), area));
}

void Card::endDrag()
{
    if (!drag_.end())
        return;
    if (traits_.placesCard)
        frame_ = snapped(frame_);
    if (shown_)
        surface_->place(frame_, CardSurface::Placing::Move);
    reportMove();
}

void Card::followLock()
{
    if (model_.locked() == locked_)
        return;
    locked_ = model_.locked();
    if (locked_) {
        endDrag(); // the release would never come
        if (menu_)
            menu_->close();
        surface_->closeMenu();
    }
    surface_->passPointerThrough(locked_);
}

void Card::reportMove()
{
    if (!onMoved_ || !traits_.placesCard)
        return;
    const QPoint corner = origin::bottomLeft(frame_);
    if (corner == lastCorner_)
        return; // shown where it was placed, or resized about that corner
    lastCorner_ = corner;
    onMoved_(corner);
}

CardSurface::Placing Card::moving() const
{
    return drag_.dragging() ? CardSurface::Placing::Drag : CardSurface::Placing::Move;
}

QRect Card::onScreen(const QRect& frame) const
{
    if (!traits_.keepsOnScreens)
        return frame;
    return screenfit::fit(frame, int(Panel::kMargin), surface_->screenAreas());
}

QRect Card::snapped(const QRect& frame) const
{
    const QRect card = snap::toEdges(cardIn(frame), surface_->screenAreas());
    return screenfit::frameAround(card, int(Panel::kMargin));
}

QRect Card::cardIn(const QRect& frame)
{
    return screenfit::cardIn(frame, int(Panel::kMargin));
}

const PanelLayout& Card::laidOut() const
{
    if (!layout_)
        layout_ = Panel::layOut(model_.state(), model_.card(), opaque_, cache_.get());
    return *layout_;
}

void Card::clip()
{
    surface_->clipTo(opaque_ ? std::optional<QPainterPath>(laidOut().cardShape) : std::nullopt);
}

} // namespace brisolo

#include "moc_Card.cpp"
