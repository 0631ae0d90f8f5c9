#include "card/x11/HUDPanel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace brisolo {

HUDPanel::HUDPanel(std::unique_ptr<Desktop> desktop, Traits traits, std::unique_ptr<ScreenNames> names)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint),
      desktop_(std::move(desktop)), traits_(traits), names_(std::move(names))
{
    setWindowTitle(QStringLiteral("Brisolo HUD"));
    setWindowRole(QStringLiteral("hud")); // tells it from its menus in desktop tools
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(kInitialSize);
}

HUDPanel::~HUDPanel() = default;

void HUDPanel::attach(Events& events)
{
    events_ = &events;
    desktop_->followCompositing([this] { events_->opaqueChanged(); });

    // What a window manager would do when a monitor comes, goes or changes.
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { events_->screensChanged(); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        events_->screensChanged();
    });
    if (names_)
        names_->onChanged = [this] { events_->screensChanged(); };
    // Qt drops the screen after this signal; look once it is gone.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { events_->screensChanged(); },
            Qt::QueuedConnection);
}

QList<QRect> HUDPanel::screenAreas() const
{
    // Every screen less its panels and docks.
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

QList<Screen> HUDPanel::screenList() const
{
    QList<Screen> screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        const std::optional<ScreenId> named = names_ ? names_->at(s->geometry()) : std::nullopt;
        screens << Screen{named.value_or(ScreenId{s->name(), s->manufacturer(), s->model(), s->serialNumber()}),
                          s->availableGeometry()};
    }
    return screens;
}

CardSurface::Screens HUDPanel::screens() const
{
    Screens screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.whole << s->geometry();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens.available = primary->availableGeometry();
    return screens;
}

bool HUDPanel::drawsOpaque() const
{
    return !desktop_->compositing();
}

void HUDPanel::place(const QRect& frame, Placing why)
{
    QWidget::setGeometry(frame);
    if (why != Placing::Show)
        return;
    QWidget::show();
    desktop_->keepAbove(winId());
    followLock();
}

void HUDPanel::unmap()
{
    QWidget::hide();
    desktop_->stopKeepingAbove();
}

void HUDPanel::redraw(const QRegion& region)
{
    if (region.isEmpty())
        update();
    else
        update(region);
}

void HUDPanel::passPointerThrough(bool through)
{
    passWanted_ = through;
    followLock();
}

void HUDPanel::followLock()
{
    // The window is made on first use; until it is shown there is nothing to
    // change, and showing applies the lock.
    if (passWanted_ == pointerPassesThrough_ || !testAttribute(Qt::WA_WState_Created))
        return;
    desktop_->passPointerThrough(windowHandle(), passWanted_);
    pointerPassesThrough_ = passWanted_;
}

void HUDPanel::clipTo(const std::optional<QPainterPath>& shape)
{
    if (shape)
        setMask(QRegion(shape->toFillPolygon().toPolygon()));
    else
        clearMask();
}

void HUDPanel::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    events_->paint(p, e->rect());
}

void HUDPanel::mousePressEvent(QMouseEvent* e)
{
    events_->pressed(e->button(), e->modifiers(), e->globalPosition().toPoint());
    e->accept();
}

void HUDPanel::mouseMoveEvent(QMouseEvent* e)
{
    // Moved by hand: asking the window manager to move it on the press left
    // openbox dragging it after a plain click.
    events_->pointerMoved(e->globalPosition().toPoint(), e->buttons() & Qt::LeftButton);
}

void HUDPanel::mouseReleaseEvent(QMouseEvent* e)
{
    events_->released(e->button());
}

} // namespace brisolo

#include "moc_HUDPanel.cpp"
