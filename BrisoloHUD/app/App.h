// The tray application: owns the model and builds, at launch and in this
// order, the HUD window (on the platform's surface, placed, not shown), the
// tray icon, the menu, the feed listener feeding the intake, and the
// one-second watchdog, which ticks while the card is on screen. Nothing is
// torn down before the process ends; a card whose surface is lost goes on on
// the platform's next one.
#pragma once

#include "state/Model.h"
#include "state/SettingsStore.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace brisolo {

class Commands;
class Card;
class GlobalShortcut;
class Intake;
class Platform;
class Server;
class Sharing;

class App : public QObject {
    Q_OBJECT
public:
    // The one id the program goes by: its desktop entry's name, its AppStream
    // id and what it registers with the desktop's portal.
    static constexpr char16_t kAppId[] = u"invalid.brisolo.hud";

    explicit App(Platform& platform);
    ~App() override;

    void launch();
    // What the menu's items do, and what the command line asks: from launch on.
    Commands& commands() { return *commands_; }

private:
    void placePanel();
    void rebuildMenu();
    void trayActivated(int reason);

    Platform& platform_;
    SettingsStore store_;
    Model model_;
    // The HUD window: the Card, on whichever surface the platform gives it.
    std::unique_ptr<Card> panel_;
    std::unique_ptr<Intake> intake_;
    std::unique_ptr<Commands> commands_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    std::unique_ptr<QMenu> statusMenu_;
    Server* server_ = nullptr;
    GlobalShortcut* shortcut_ = nullptr;
    Sharing* sharing_ = nullptr;
};

} // namespace brisolo
