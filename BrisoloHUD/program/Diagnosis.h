// brisolo-hud --diagnose: what the program finds on this desktop, as plain
// lines a rider can send ("what: answer (where it was learned)"). These are
// the facts and their wording alone; DiagnosisProbe.h finds them.
#pragma once

#include "app/TrayHost.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brisolo {

struct Diagnosis {
    // The session, from the environment Qt starts in.
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray display;        // DISPLAY
    QByteArray currentDesktop; // XDG_CURRENT_DESKTOP
    // Why there is no display to run on; empty when there is one.
    QString noDisplay;
    QString qtPlatform;

    // The Wayland compositor: the process serving WAYLAND_DISPLAY, and the
    // overlay layer's version; or why it could not be asked.
    std::optional<QString> compositor;
    std::optional<std::uint32_t> layerShell;
    QString waylandUnasked;
    // The X11 window manager, by _NET_SUPPORTING_WM_CHECK's _NET_WM_NAME,
    // and whether a compositing manager holds _NET_WM_CM_S<screen>.
    std::optional<QString> windowManager;
    std::optional<bool> x11Compositing;

    // The card's surface the program would pick ("layer", "x11", "window").
    QString surface;
    QString surfaceWhy;

    struct Screen {
        QString name;
        QRect area; // logical
        double scale = 1;
    };
    std::vector<Screen> qtScreens;
    // The compositor's outputs, where the card would be on its overlay layer.
    std::vector<Screen> outputs;

    bool sessionBus = false;
    TrayHosts tray;
    // GlobalShortcuts' version, or why there is none to use.
    std::optional<unsigned> shortcuts;
    QString noShortcuts;

    QString settingsPath;
    enum class Settings { Missing, Reads, CannotOpen, Unreadable } settings = Settings::Missing;
    QString settingsWhy;

    std::uint16_t port = 0;
    enum class Port { Free, ThisProgram, Another } portHolder = Port::Free;
    // The holder's process id where it is this program.
    std::optional<long> portPid;
};

// The lines, each ending in a line break.
QString report(const Diagnosis& d);

} // namespace brisolo
