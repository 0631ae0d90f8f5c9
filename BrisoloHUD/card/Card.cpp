#include "card/Card.h"

#include "base/Trace.h"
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

namespace {

// A frame for the trace: "391x276+889+484".
QByteArray text(const QRect& r)
{
    return QByteArray::number(r.width()) + 'x' + QByteArray::number(r.height()) + '+' + QByteArray::number(r.x()) + '+'
        + QByteArray::number(r.y());
}

} // namespace

Card::Card(Model& model, std::unique_ptr<CardSurface> surface)
    : model_(model), cache_(std::make_unique<ui::RenderCache>())
{
    take(std::move(surface));
    frame_ = QRect(QPoint(0, 0), surface_->initialSize(sizeHint()));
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
    frame_ = placed(frame_);
    surface_->place(frame_, CardSurface::Placing::Show);
    qCDebug(traceCard, "shown at %s", text(frame_).constData());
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
    qCDebug(traceCard, "hidden");
}

void Card::setGeometry(const QRect& r)
{
    // The model's change already asked for a repaint; painting here at once
    // would paint once per message when updates arrive faster than the screen.
    const QRect before = frame_;
    frame_ = onScreen(r);
    if (frame_ != before && !drag_.dragging())
        qCDebug(traceCard, "placed at %s", text(frame_).constData());
    if (shown_)
        surface_->place(frame_, moving());
    // Resized where the screens pushed it, it stays the push: the rider's
    // place is still where it was.
    if (!drag_.dragging() && !pushed_)
        riderMoved();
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

void Card::reportMoves(std::function<void(const RiderPlace&)> onMoved)
{
    if (!chosen_)
        chosen_ = RiderPlace{origin::bottomLeft(frame_), screenOf(frame_)};
    onMoved_ = std::move(onMoved);
    noteScreenChoices();
}

void Card::placeAt(const RiderPlace& chosen, const QRect& meanwhile)
{
    chosen_ = chosen;
    frame_ = meanwhile;
    // Kept from before screens were kept with it: the screen it is on, when
    // it is on one.
    const bool there = origin::bottomLeft(meanwhile) == chosen.corner;
    if (!chosen_->screen && there && traits_.placesCard)
        chosen_->screen = screenOf(frame_);
    pushed_ = !there;
    frame_ = placed(frame_);
    if (shown_)
        surface_->place(frame_, moving());
    noteScreenChoices();
}

QRect Card::placed(const QRect& frame)
{
    if (!traits_.placesCard || !chosen_ || drag_.dragging())
        return onScreen(frame);
    const auto own = place::onOwnScreen(*chosen_, frame.size(), int(Panel::kMargin), surface_->screenList());
    if (!own) {
        // Its screen is away: kept whole where it is, on a remaining one.
        const QRect whole = onScreen(frame);
        pushed_ = pushed_ || whole != frame || chosen_->screen.has_value();
        return whole;
    }
    pushed_ = own->pushed;
    // Whole there, it is the rider's place as that screen now has it (come
    // back elsewhere, say): the same place, so a resize about its corner
    // stores nothing.
    if (!pushed_) {
        chosen_->corner = origin::bottomLeft(own->frame);
        chosen_->screen->area = own->area;
    }
    return own->frame;
}

std::optional<PlaceScreen> Card::screenOf(const QRect& frame) const
{
    const QList<Screen> screens = surface_->screenList();
    const Screen* s = place::under(frame, int(Panel::kMargin), screens);
    if (!s || s->id.name.isEmpty())
        return std::nullopt;
    return PlaceScreen{s->id, s->area};
}

QList<ScreenChoice> Card::screenChoices() const
{
    if (!traits_.placesCard)
        return {};
    const QList<Screen> screens = surface_->screenList();
    const Screen* current = place::under(frame_, int(Panel::kMargin), screens);
    QList<ScreenChoice> out;
    for (const Screen& s : screens) {
        if (s.id.name.isEmpty())
            return {}; // a screen the rider could not tell from the others
        out << ScreenChoice{s.id, s.area.size(), &s == current};
    }
    return out;
}

void Card::moveToScreen(const ScreenId& id)
{
    const QList<Screen> screens = surface_->screenList();
    const Screen* to = place::find(id, screens);
    if (!to || !traits_.placesCard)
        return;
    endDrag();
    const Screen* from = place::under(frame_, int(Panel::kMargin), screens);
    frame_ = from ? place::carried(frame_, int(Panel::kMargin), from->area, to->area)
                  : screenfit::fit(frame_, int(Panel::kMargin), {to->area});
    if (shown_)
        surface_->place(frame_, CardSurface::Placing::Move);
    riderMoved();
    noteScreenChoices();
}

void Card::noteScreenChoices()
{
    QList<ScreenChoice> now = screenChoices();
    if (now == choices_)
        return;
    choices_ = std::move(now);
    emit screenChoicesChanged();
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
    // Forced by the screens, so never the rider's place: back there when
    // its screen is, kept whole on another while it is not.
    frame_ = placed(frame_);
    // Also where it stays put: its screen may be gone from under it.
    if (shown_)
        surface_->place(frame_, moving());
    noteScreenChoices();
}

void Card::opaqueChanged()
{
    const bool opaque = surface_->drawsOpaque();
    if (opaque == opaque_)
        return;
    qCDebug(traceCard, "drawn %s", opaque ? "opaque: no compositor" : "translucent: a compositor is there");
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
    qCDebug(traceCard, "surface lost: %s", qUtf8Printable(why));
    QMetaObject::invokeMethod(this, [this, why] { emit surfaceLost(why); }, Qt::QueuedConnection);
}

void Card::replaceSurface(std::unique_ptr<CardSurface> surface)
{
    // A drag ends where the card is: its release would go to the old surface, or nowhere.
    const bool dragged = drag_.end();
    qCDebug(traceCard, "surface replaced");
    take(std::move(surface));
    surface_->passPointerThrough(locked_);
    if (dragged && traits_.placesCard) {
        frame_ = onScreen(snapped(frame_));
        riderMoved();
    } else {
        frame_ = placed(frame_);
    }
    if (shown_) {
        surface_->place(frame_, CardSurface::Placing::Show);
        surface_->redraw({});
    }
    noteScreenChoices();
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
    qCDebug(traceCard, "dragged to %s", text(frame_).constData());
    if (shown_)
        surface_->place(frame_, CardSurface::Placing::Move);
    riderMoved();
    noteScreenChoices();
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

void Card::riderMoved()
{
    if (!traits_.placesCard)
        return;
    pushed_ = false;
    const QPoint corner = origin::bottomLeft(frame_);
    // Shown where it was placed, or resized about that corner (every ride
    // update): the same place, nothing to look up or store.
    if (chosen_ && chosen_->corner == corner)
        return;
    chosen_ = RiderPlace{corner, screenOf(frame_)};
    if (onMoved_)
        onMoved_(*chosen_);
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

void Card::take(std::unique_ptr<CardSurface> surface)
{
    surface_ = std::move(surface);
    lost_ = false;
    surface_->attach(*this);
    traits_ = surface_->traits();
    if (const bool opaque = surface_->drawsOpaque(); opaque != opaque_) {
        opaque_ = opaque;
        layout_.reset();
    }
    clip();
}

void Card::clip()
{
    surface_->clipTo(opaque_ ? std::optional<QPainterPath>(laidOut().cardShape) : std::nullopt);
}

} // namespace brisolo

#include "moc_Card.cpp"
