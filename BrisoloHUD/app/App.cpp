#include "app/App.h"

#include "app/BicyclistIcon.h"
#include "app/Commands.h"
#include "app/KeyHelp.h"
#include "app/Platform.h"
#include "app/StatusMenu.h"
#include "app/SurfaceLoss.h"
#include "base/Log.h"
#include "card/Card.h"
#include "card/MenuHandover.h"
#include "card/Origin.h"
#include "feed/Server.h"
#include "shortcut/GlobalShortcut.h"
#include "state/Intake.h"
#include "state/LatestUpdate.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace brisolo {

App::App(Platform& platform) : platform_(platform), model_(store_) {}

App::~App() = default;

void App::launch()
{
    panel_ = std::make_unique<Card>(model_, platform_.cardSurface());
    connect(panel_.get(), &Card::surfaceLost, this,
            [this](const QString& why) { carryOnAfterLoss(*panel_, platform_, why); });
    intake_ = std::make_unique<Intake>(model_, *panel_);
    commands_ = std::make_unique<Commands>(model_, store_, *intake_, *panel_, [this] { rebuildMenu(); });
    commands_->setAskForKey([this] { askForKey(); });
    placePanel();

    trayIcon_ = std::make_unique<QSystemTrayIcon>(bicyclistIcon());
    trayIcon_->setToolTip(QStringLiteral("Brisolo HUD"));
    connect(trayIcon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) { trayActivated(int(r)); });
    rebuildMenu();
    trayIcon_->show();

    // Under a flood, many messages arrive in one turn of the event loop; only
    // the newest reaches the intake, so the window is fitted once per turn.
    auto* latest = new LatestUpdate([this](const RideState& s) { intake_->got(s); }, this);
    server_ = new Server([latest = QPointer<LatestUpdate>(latest)](const RideState& s) {
        if (latest)
            latest->push(s);
    }, Server::kPort, this);
    logIfFailed(server_->start());

    // The key the desktop binds does what --toggle does.
    shortcut_ = new GlobalShortcut(QString::fromUtf16(kAppId), [this] { commands_->toggle(); }, this);
    shortcut_->start();

    // The watchdog ticks only while the card is on screen: otherwise no tick
    // can change anything, and an idle HUD should not wake at all.
    auto* timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this] { intake_->watchdog(); });
    connect(&model_, &Model::changed, timer, [this, timer] {
        if (model_.live() != timer->isActive())
            model_.live() ? timer->start() : timer->stop();
    });
}

void App::reopen() { commands_->showNow(); }

void App::hideNow() { commands_->hideNow(); }

void App::quit() { commands_->quit(); }

void App::toggle() { commands_->toggle(); }

void App::setLocked(bool locked) { commands_->setLocked(locked); }

void App::askForKey() { shortcut_->askAgain(showKeyHelp); }

void App::placePanel()
{
    const CardSurface::Screens screens = panel_->screens();
    const QSize size = panel_->geometry().size();
    if (const auto corner = origin::place(store_.get(setting::origin), size, screens.whole, screens.available))
        panel_->setGeometry(origin::frameAt(*corner, size));

    // Registered after placing, so placing writes nothing.
    panel_->reportMoves([this](QPoint corner) { logIfFailed(store_.set(setting::origin, corner)); });
}

void App::rebuildMenu()
{
    std::unique_ptr<QMenu> menu = statusmenu::menu(model_, *commands_);
    trayIcon_->setContextMenu(menu.get());
    handOver(statusMenu_, std::move(menu));
    // The card keeps a copy of its own.
    panel_->setContextMenu(statusmenu::menu(model_, *commands_));
}

void App::trayActivated(int reason)
{
    // The right click opens the context menu by itself; a left click should
    // too, where Qt can open a menu at the pointer. A Wayland client's menu
    // needs a window of its own under the pointer: there the bar shows the
    // menu on a right click, as it does for every item.
    if (reason == QSystemTrayIcon::Trigger && statusMenu_ && platform_.menusAnywhere())
        statusMenu_->popup(QCursor::pos());
}

} // namespace brisolo

#include "moc_App.cpp"
