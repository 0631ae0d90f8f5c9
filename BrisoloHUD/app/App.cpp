#include "app/App.h"

#include "app/BicyclistIcon.h"
#include "app/Commands.h"
#include "app/KeyHelp.h"
#include "app/Platform.h"
#include "app/StatusMenu.h"
#include "app/SurfaceLoss.h"
#include "app/TrayHost.h"
#include "base/Log.h"
#include "card/Card.h"
#include "card/MenuHandover.h"
#include "card/Origin.h"
#include "feed/Server.h"
#include "shortcut/GlobalShortcut.h"
#include "state/Intake.h"
#include "state/LatestUpdate.h"
#include "stream/Sharing.h"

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
    commands_->setAskForKey([this] { shortcut_->askAgain(showKeyHelp); });
    placePanel();

    trayIcon_ = std::make_unique<QSystemTrayIcon>(bicyclistIcon());
    trayIcon_->setToolTip(QStringLiteral("Brisolo HUD"));
    connect(trayIcon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) { trayActivated(int(r)); });
    rebuildMenu();
    trayIcon_->show();
    traceTrayHosts();

    // Under a flood, many messages arrive in one turn of the event loop; only
    // the newest reaches the intake, so the window is fitted once per turn.
    auto* latest = new LatestUpdate([this](const RideState& s) { intake_->got(s); }, this);
    server_ = new Server([latest = QPointer<LatestUpdate>(latest)](const RideState& s) {
        if (latest)
            latest->push(s);
    }, Server::kPort, this);
    logIfFailed(server_->start());
    // The card for streaming software, while the rider shares it.
    sharing_ = new Sharing(model_, StreamServer::kPort, this);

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

void App::placePanel()
{
    const CardSurface::Screens screens = panel_->screens();
    const QSize size = panel_->geometry().size();
    const std::optional<QPoint> stored = store_.get(setting::origin);
    const auto corner = origin::place(stored, size, screens.whole, screens.available);
    // A stored place off every screen still has the card start at the
    // default one, and come back to it when its screen does.
    if (stored && corner)
        panel_->placeAt({*stored, store_.get(setting::originScreen)}, origin::frameAt(*corner, size));
    else if (corner)
        panel_->setGeometry(origin::frameAt(*corner, size));

    // Registered after placing, so placing writes nothing.
    panel_->reportMoves([this](const RiderPlace& place) {
        logIfFailed(store_.set(setting::originScreen, place.screen));
        logIfFailed(store_.set(setting::origin, place.corner));
    });
    // The "Screen" submenu follows the screens.
    connect(panel_.get(), &Card::screenChoicesChanged, this, [this] {
        if (trayIcon_)
            rebuildMenu();
    });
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
