#include "shell/HUDPanel.h"

#include "shell/Desktop.h"
#include "shell/Origin.h"
#include "shell/ScreenFit.h"
#include "shell/Snap.h"
#include "state/Model.h"
#include "views/Panel.h"
#include "views/ui/Damage.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Renderer.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace brisolo {

namespace {

// Every screen less its panels and docks.
QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

HUDPanel::HUDPanel(Model& model, std::unique_ptr<Desktop> desktop)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint),
      model_(model),
      desktop_(desktop ? std::move(desktop) : Desktop::forPlatform()),
      cache_(std::make_unique<ui::RenderCache>())
{
    setWindowTitle(QStringLiteral("Brisolo HUD"));
    setWindowRole(QStringLiteral("hud")); // tells it from its menus in desktop tools
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(kInitialSize);
    connect(&model_, &Model::changed, this, [this] {
        // A ride's update changes a few numbers: repaint where the drawing
        // changed, not the whole card (a new size repaints it all anyway).
        const std::optional<PanelLayout> before = std::move(layout_);
        layout_.reset();
        followLock();
        updateMask(); // the card's outline may follow the settings
        if (before && before->size == laidOut().size)
            update(ui::damage(before->drawing, laidOut().drawing));
        else
            update();
    });

    followCompositor();
    desktop_->followCompositing([this] { followCompositor(); });

    // What a window manager would do when a monitor comes, goes or changes.
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &HUDPanel::keepOnScreens);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        keepOnScreens();
    });
    // Qt drops the screen after this signal; look once it is gone.
    connect(qApp, &QGuiApplication::screenRemoved, this, &HUDPanel::keepOnScreens, Qt::QueuedConnection);
}

HUDPanel::~HUDPanel() = default;

void HUDPanel::setContextMenu(std::unique_ptr<QMenu> menu)
{
    // The old copy may be the one whose item is running right now.
    if (contextMenu_)
        contextMenu_.release()->deleteLater();
    contextMenu_ = std::move(menu);
}

void HUDPanel::reportMoves(std::function<void(QPoint)> onMoved)
{
    lastCorner_ = origin::bottomLeft(geometry());
    onMoved_ = std::move(onMoved);
}

void HUDPanel::show()
{
    keepOnScreens();
    QWidget::show();
    desktop_->keepAbove(winId());
    followLock();
}

void HUDPanel::hide()
{
    endDrag();
    // Its menu would otherwise stay on screen over a HUD that is gone.
    if (contextMenu_)
        contextMenu_->close();
    QWidget::hide();
    desktop_->stopKeepingAbove();
}

void HUDPanel::setGeometry(const QRect& r)
{
    // The model's change already asked for a paint; painting here at once would
    // paint once per message when updates arrive faster than the screen.
    QWidget::setGeometry(onScreen(r));
}

QSize HUDPanel::sizeHint() const
{
    const QSizeF s = laidOut().size;
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void HUDPanel::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    ui::render(p, laidOut().drawing, cache_.get(), e->rect());
}

void HUDPanel::mousePressEvent(QMouseEvent* e)
{
    if (opensMenu(e->button(), e->modifiers()) && contextMenu_) {
        endDrag();
        contextMenu_->popup(e->globalPosition().toPoint());
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton)
        drag_.press(e->globalPosition().toPoint(), pos());
    e->accept();
}

void HUDPanel::mouseMoveEvent(QMouseEvent* e)
{
    // Moved by hand: asking the window manager to move it on the press left
    // openbox dragging it after a plain click.
    if (!drag_.pressed() || !(e->buttons() & Qt::LeftButton)) {
        endDrag(); // the release went elsewhere
        return;
    }
    if (const auto at = drag_.follow(e->globalPosition().toPoint(), QApplication::startDragDistance()))
        move(onScreen(QRect(*at, size())).topLeft());
}

void HUDPanel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        endDrag();
}

void HUDPanel::endDrag()
{
    if (!drag_.end())
        return;
    if (desktop_->placesWindows()) {
        const int m = int(Panel::kMargin);
        const QRect card = geometry().adjusted(m, m, -m, -m);
        move(snap::toEdges(card, availableAreas()).topLeft() - QPoint(m, m));
    }
    reportMove();
}

void HUDPanel::followLock()
{
    const bool through = model_.locked();
    // The window is made on first use; until it is shown there is nothing to
    // change, and showing applies the lock.
    if (through == pointerPassesThrough_ || !testAttribute(Qt::WA_WState_Created))
        return;
    if (through) {
        endDrag(); // the release would never come
        if (contextMenu_)
            contextMenu_->close();
    }
    desktop_->passPointerThrough(windowHandle(), through);
    pointerPassesThrough_ = through;
}

void HUDPanel::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // A drag reports once, where it ends, rather than a settings write for
    // every pointer motion.
    if (!drag_.dragging())
        reportMove();
}

void HUDPanel::reportMove()
{
    if (!onMoved_ || !desktop_->placesWindows())
        return;
    const QPoint corner = origin::bottomLeft(geometry());
    if (corner == lastCorner_)
        return; // shown where it was placed, or resized about that corner
    lastCorner_ = corner;
    onMoved_(corner);
}

void HUDPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    updateMask();
}

void HUDPanel::followCompositor()
{
    const bool opaque = !desktop_->compositing();
    if (opaque == opaqueCard_)
        return;
    opaqueCard_ = opaque;
    layout_.reset();
    updateMask();
    update();
}

void HUDPanel::updateMask()
{
    if (!opaqueCard_) {
        clearMask();
        return;
    }
    setMask(QRegion(laidOut().cardShape.toFillPolygon().toPolygon()));
}

const PanelLayout& HUDPanel::laidOut() const
{
    if (!layout_)
        layout_ = Panel::layOut(model_.state(), model_.card(), opaqueCard_, cache_.get());
    return *layout_;
}

QRect HUDPanel::onScreen(const QRect& frame) const
{
    if (!desktop_->keepsWindowsOnScreen())
        return frame;
    return screenfit::fit(frame, int(Panel::kMargin), availableAreas());
}

void HUDPanel::keepOnScreens()
{
    const QRect fitted = onScreen(geometry());
    if (fitted != geometry())
        move(fitted.topLeft());
}

} // namespace brisolo

#include "moc_HUDPanel.cpp"
