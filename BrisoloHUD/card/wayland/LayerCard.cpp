#include "card/wayland/LayerCard.h"

#include "card/ScreenFit.h"
#include "card/wayland/LayerMenu.h"
#include "wayland/Connection.h"
#include "wayland/LayerSurface.h"

#include <QGuiApplication>

#include <cmath>

namespace brisolo {

LayerCard::LayerCard(std::unique_ptr<wayland::Connection> connection, bool qtMenus)
    : connection_(std::move(connection)), qtMenus_(qtMenus)
{
}

LayerCard::~LayerCard()
{
    // The menu's popups go before the surface they belong to.
    menu_.reset();
    surface_.reset();
}

void LayerCard::attach(Events& events)
{
    events_ = &events;
    surface_ = std::make_unique<wayland::LayerSurface>(
        *connection_, [this](QPainter& p, const QRectF& clip) { events_->paint(p, clip); });
    // The compositor dropped it with its output: shown again on another.
    surface_->onClosed = [this] {
        closeMenu();
        if (shown_)
            QMetaObject::invokeMethod(this, [this] { placeSurface(); }, Qt::QueuedConnection);
    };
    surface_->onFailed = [this](const QString& why) {
        events_->lost(QStringLiteral("the card cannot be drawn on the overlay layer (%1)").arg(why));
    };
    connection_->onPointer = [this](const wayland::PointerEvent& e) { pointer(e); };
    connect(connection_.get(), &wayland::Connection::outputsChanged, this, [this] { events_->screensChanged(); });
    connect(connection_.get(), &wayland::Connection::lost, this, [this](const QString& why) {
        events_->lost(QStringLiteral("the Wayland compositor closed the connection (%1)").arg(why));
    });
}

QList<QRect> LayerCard::screenAreas() const
{
    QList<QRect> areas;
    for (const wayland::Output* o : connection_->outputs())
        areas << o->logical;
    return areas;
}

QList<Screen> LayerCard::screenList() const
{
    QList<Screen> screens;
    for (const wayland::Output* o : connection_->outputs())
        screens << Screen{{o->name, o->make, o->model, connection_->serial(*o)}, o->logical};
    return screens;
}

CardSurface::Screens LayerCard::screens() const
{
    Screens screens;
    screens.whole = screenAreas();
    if (!screens.whole.isEmpty())
        screens.available = screens.whole.front();
    return screens;
}

void LayerCard::place(const QRect& frame, Placing why)
{
    shown_ = shown_ || why == Placing::Show;
    frame_ = frame;
    dragging_ = why == Placing::Drag;
    placeSurface();
}

void LayerCard::unmap()
{
    closeMenu();
    shown_ = false;
    pointerAt_.reset();
    surface_->unmap();
}

void LayerCard::redraw(const QRegion& region)
{
    if (region.isEmpty())
        surface_->update();
    else
        surface_->update(region);
}

void LayerCard::passPointerThrough(bool through)
{
    surface_->passPointerThrough(through);
}

void LayerCard::placeSurface()
{
    if (!shown_)
        return;
    // A drag keeps the output it started on, the card showing there alone
    // as it crosses to another; where the drag ends decides the output.
    const wayland::Output* output = dragging_ && surface_->mapped() ? connection_->output(surface_->output())
                                                                    : outputFor(frame_);
    if (!output)
        return; // no output yet: placed when one comes
    // On another output the surface is made anew: its menu's popups go first.
    if (surface_->mapped() && output->handle.get() != surface_->output())
        closeMenu();
    surface_->place(*output, frame_.topLeft() - output->logical.topLeft(), frame_.size());
}

const wayland::Output* LayerCard::outputFor(const QRect& frame) const
{
    const auto outputs = connection_->outputs();
    if (outputs.empty())
        return nullptr;
    if (const auto area = screenfit::areaFor(frame, screenAreas()))
        for (const wayland::Output* o : outputs)
            if (o->logical == *area)
                return o;
    return outputs.front();
}

QPoint LayerCard::pointerOnScreen() const
{
    // Pointer events are relative to where the compositor has the surface,
    // which lags a move just asked for.
    const wayland::Output* output = connection_->output(surface_->output());
    const QPoint origin = (output ? output->logical.topLeft() : QPoint()) + surface_->placedOffset();
    return origin + QPoint(int(std::floor(pointerAt_->x())), int(std::floor(pointerAt_->y())));
}

bool LayerCard::openMenu(QMenu& menu, QPoint pointer)
{
    if (qtMenus_)
        return false;
    // Never Qt's menu, which would be a window of its own: where no popup can
    // be made, no menu opens (the tray has the same).
    if (!surface_->mapped())
        return true;
    if (!menu_)
        menu_ = std::make_unique<LayerMenu>(*connection_);
    const wayland::Output* output = connection_->output(surface_->output());
    const QPoint origin = (output ? output->logical.topLeft() : QPoint()) + surface_->placedOffset();
    menu_->open(menu, surface_->layer(), pointer - origin, surface_->scale(), pressSerial_);
    return true;
}

void LayerCard::closeMenu()
{
    if (menu_)
        menu_->close();
}

void LayerCard::pointer(const wayland::PointerEvent& e)
{
    if (menu_ && menu_->pointer(e))
        return;
    if (!surface_->surface() || e.surface != surface_->surface())
        return;
    // A press on the card while its menu is open ends the menu, and only that.
    if (e.kind == wayland::PointerEvent::Press && menu_ && menu_->isOpen()) {
        menu_->close();
        return;
    }
    switch (e.kind) {
    case wayland::PointerEvent::Enter:
    case wayland::PointerEvent::MovedTo:
        pointerAt_ = QPointF(e.x, e.y);
        break;
    case wayland::PointerEvent::MovedBy:
        // By the pointer's own motion, not its place on the surface: while a
        // button is down, sway tells that place as on the surface where the
        // press found it, KWin as where it is now.
        travelled_ += QPointF(e.x, e.y);
        events_->pointerMoved(pressedAt_ + travelled_.toPoint(), true);
        break;
    case wayland::PointerEvent::Leave:
        // A drag goes on: the compositor keeps the pointer on the surface
        // while a button is down, so a leave means the press ended elsewhere.
        pointerAt_.reset();
        events_->pointerLeft();
        break;
    case wayland::PointerEvent::Press:
        if (!pointerAt_)
            break;
        pressedAt_ = pointerOnScreen();
        travelled_ = {};
        pressSerial_ = e.serial;
        // No keyboard focus on this layer: the modifiers are asked of Qt's platform.
        events_->pressed(e.button, QGuiApplication::queryKeyboardModifiers(), pressedAt_);
        break;
    case wayland::PointerEvent::Release:
        events_->released(e.button);
        break;
    }
}

} // namespace brisolo

#include "moc_LayerCard.cpp"
