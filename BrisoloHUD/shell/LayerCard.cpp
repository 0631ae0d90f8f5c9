#include "shell/LayerCard.h"

#include "shell/MenuPlace.h"
#include "shell/Origin.h"
#include "shell/ScreenFit.h"
#include "shell/Snap.h"
#include "state/Model.h"
#include "views/ui/Damage.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Renderer.h"
#include "wayland/Connection.h"
#include "wayland/LayerSurface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace brisolo {

LayerCard::LayerCard(Model& model, std::unique_ptr<wayland::Connection> connection)
    : model_(model), connection_(std::move(connection)), cache_(std::make_unique<ui::RenderCache>())
{
    surface_ = std::make_unique<wayland::LayerSurface>(*connection_, [this](QPainter& p, const QRectF& clip) {
        ui::render(p, laidOut().drawing, cache_.get(), clip);
    });
    // The compositor dropped it with its output: shown again on another.
    surface_->onClosed = [this] {
        if (shown_)
            QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    };
    connection_->onPointer = [this](const wayland::PointerEvent& e) { pointer(e); };
    connect(connection_.get(), &wayland::Connection::outputsChanged, this, &LayerCard::keepOnOutputs);
    connect(connection_.get(), &wayland::Connection::lost, this, [] {
        qWarning("brisolo-hud: the Wayland compositor closed the connection; the HUD cannot be shown");
    });
    connect(&model_, &Model::changed, this, &LayerCard::modelChanged);
    geometry_ = QRect(QPoint(0, 0), sizeHint());
}

LayerCard::~LayerCard()
{
    surface_.reset();
}

void LayerCard::modelChanged()
{
    // A ride's update changes a few numbers: redraw where the drawing
    // changed, not the whole card (a new size redraws it all anyway).
    const std::optional<PanelLayout> before = std::move(layout_);
    layout_.reset();
    followLock();
    if (before && before->size == laidOut().size)
        surface_->update(ui::damage(before->drawing, laidOut().drawing));
    else
        surface_->update();
}

void LayerCard::show()
{
    shown_ = true;
    keepOnOutputs(); // maps it, kept whole on an output
}

void LayerCard::hide()
{
    endDrag();
    // Its menu would otherwise stay on screen over a HUD that is gone.
    if (menu_)
        menu_->close();
    shown_ = false;
    pointerAt_.reset();
    surface_->unmap();
}

void LayerCard::setGeometry(const QRect& r)
{
    geometry_ = screenfit::fit(r, int(Panel::kMargin), outputAreas());
    place();
    if (!drag_.dragging())
        reportMove();
}

QSize LayerCard::sizeHint() const
{
    const QSizeF s = laidOut().size;
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void LayerCard::setContextMenu(std::unique_ptr<QMenu> menu)
{
    // The old copy may be the one whose item is running right now.
    if (menu_)
        menu_.release()->deleteLater();
    menu_ = std::move(menu);
}

void LayerCard::reportMoves(std::function<void(QPoint)> onMoved)
{
    lastCorner_ = origin::bottomLeft(geometry_);
    onMoved_ = std::move(onMoved);
}

void LayerCard::place()
{
    if (!shown_)
        return;
    // A drag keeps the output it started on, the card showing there alone
    // as it crosses to another; where the drag ends decides the output.
    const wayland::Output* output = drag_.dragging() && surface_->mapped() ? connection_->output(surface_->output())
                                                                          : outputFor(geometry_);
    if (!output)
        return; // no output yet: placed when one comes
    surface_->place(*output, geometry_.topLeft() - output->logical.topLeft(), geometry_.size());
}

void LayerCard::keepOnOutputs()
{
    const QRect fitted = screenfit::fit(geometry_, int(Panel::kMargin), outputAreas());
    const bool moved = fitted != geometry_;
    geometry_ = fitted;
    const wayland::Output* output = outputFor(geometry_);
    if (shown_ && output && (moved || !surface_->mapped() || output->handle != surface_->output()))
        place();
    if (moved)
        reportMove();
}

QList<QRect> LayerCard::outputAreas() const
{
    QList<QRect> areas;
    for (const wayland::Output* o : connection_->outputs())
        areas << o->logical;
    return areas;
}

const wayland::Output* LayerCard::outputFor(const QRect& frame) const
{
    const auto outputs = connection_->outputs();
    if (outputs.empty())
        return nullptr;
    if (const auto area = screenfit::areaFor(frame, outputAreas()))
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

void LayerCard::pointer(const wayland::PointerEvent& e)
{
    if (!surface_->surface() || e.surface != surface_->surface())
        return;
    switch (e.kind) {
    case wayland::PointerEvent::Enter:
    case wayland::PointerEvent::Motion:
        pointerAt_ = QPointF(e.x, e.y);
        break;
    case wayland::PointerEvent::Moved: {
        // By the pointer's own motion, not its place on the surface: while a
        // button is down, sway tells that place as on the surface where the
        // press found it, KWin as where it is now.
        if (!drag_.pressed())
            break;
        travelled_ += QPointF(e.x, e.y);
        const QPoint pointer = pressedAt_ + travelled_.toPoint();
        if (const auto at = drag_.follow(pointer, QApplication::startDragDistance())) {
            geometry_ = screenfit::fit(QRect(*at, geometry_.size()), int(Panel::kMargin), outputAreas());
            place();
        }
        break;
    }
    case wayland::PointerEvent::Leave:
        // A drag goes on: the compositor keeps the pointer on the surface
        // while a button is down, so a leave means the press ended elsewhere.
        pointerAt_.reset();
        endDrag();
        break;
    case wayland::PointerEvent::Press:
        if (!pointerAt_)
            break;
        // The menu is an X11 window: XWayland never sees presses on native
        // surfaces, so one on the card closes it here.
        if (menu_ && menu_->isVisible()) {
            menu_->close();
            break;
        }
        // No keyboard focus on this layer: the modifiers are asked of X.
        if (opensMenu(e.button, QGuiApplication::queryKeyboardModifiers()) && menu_) {
            endDrag();
            openMenu();
        } else if (e.button == Qt::LeftButton) {
            pressedAt_ = pointerOnScreen();
            travelled_ = {};
            drag_.press(pressedAt_, geometry_.topLeft());
        }
        break;
    case wayland::PointerEvent::Release:
        if (e.button == Qt::LeftButton)
            endDrag();
        break;
    }
}

void LayerCard::openMenu()
{
    // Beside the card, not over it: some compositors put X11 menus under the
    // overlay layer.
    const QRect area = screenfit::areaFor(geometry_, outputAreas()).value_or(geometry_);
    const int m = int(Panel::kMargin);
    const QRect card = geometry_.adjusted(m, m, -m, -m);
    menu_->popup(menuBeside(card, pointerOnScreen(), menu_->sizeHint(), area));
}

void LayerCard::endDrag()
{
    if (!drag_.end())
        return;
    const int m = int(Panel::kMargin);
    const QRect card = geometry_.adjusted(m, m, -m, -m);
    geometry_.moveTopLeft(snap::toEdges(card, outputAreas()).topLeft() - QPoint(m, m));
    place();
    reportMove();
}

void LayerCard::followLock()
{
    if (model_.locked() == locked_)
        return;
    locked_ = model_.locked();
    if (locked_) {
        endDrag(); // the release would never come
        if (menu_)
            menu_->close();
    }
    surface_->passPointerThrough(locked_);
}

void LayerCard::reportMove()
{
    if (!onMoved_)
        return;
    const QPoint corner = origin::bottomLeft(geometry_);
    if (corner == lastCorner_)
        return;
    lastCorner_ = corner;
    onMoved_(corner);
}

const PanelLayout& LayerCard::laidOut() const
{
    if (!layout_)
        layout_ = Panel::layOut(model_.state(), model_.card(), false, cache_.get());
    return *layout_;
}

} // namespace brisolo

#include "moc_LayerCard.cpp"
