// Which Qt platform the tray application runs on, decided before Qt starts
// so that a missing display gives one clear line instead of Qt's abort.
#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace brisolo {

struct DisplayEnv {
    QByteArray qpaPlatform; // QT_QPA_PLATFORM
    QByteArray display;     // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY

    static DisplayEnv current();
};

struct DisplayChoice {
    // Set QT_QPA_PLATFORM=xcb: a Wayland client can neither place itself nor
    // stay above others, so a Wayland session with XWayland runs us on X11.
    bool forceXcb = false;
    // The X server at `display` must answer before Qt starts.
    bool needsX = false;
    // Set QT_QPA_PLATFORM=wayland: a Wayland session without an X server.
    // The card is on the overlay layer of our own connection either way;
    // Qt's platform holds only the tray there.
    bool forceWayland = false;
    // In a Wayland session, an X server that does not answer (XWayland
    // ended, or the session runs without it) makes it Qt's Wayland platform
    // instead, when the compositor answers.
    bool waylandWithoutX = false;
};

// A failure when there is no display: print it and exit 1.
Result<DisplayChoice> chooseDisplay(const DisplayEnv& env);

} // namespace brisolo
