/*
 * Turns the three display variables into a choice of Qt platform, or a failure when none of them
 * leads to a screen. It only decides: SessionPlatform::prepareDisplay probes the servers and sets
 * the environment.
 */
#include "program/DisplayChoice.h"

namespace brisolo {

DisplayEnv DisplayEnv::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
}

Result<DisplayChoice> chooseDisplay(const DisplayEnv& env)
{
    DisplayChoice c;
    const bool wantsXcb = env.qpaPlatform.isEmpty() || env.qpaPlatform.startsWith("xcb");
    if (!env.qpaPlatform.isEmpty() && !wantsXcb)
        return c; // the user picked another platform (offscreen, wayland, ...)
    if (!env.display.isEmpty()) {
        c.forceXcb = env.qpaPlatform.isEmpty();
        c.needsX = true;
        // DISPLAY=:0 with WAYLAND_DISPLAY=wayland-0 gives true; an explicit QT_QPA_PLATFORM=xcb
        // gives false, so that choice is not swapped for Wayland.
        c.waylandWithoutX = c.forceXcb && !env.waylandDisplay.isEmpty();
        return c;
    }
    if (env.qpaPlatform.isEmpty() && !env.waylandDisplay.isEmpty()) {
        c.forceWayland = true; // Wayland without XWayland
        return c;
    }
    return failure(QStringLiteral("no display to show the HUD on (DISPLAY is not set); "
                                  "start it inside a desktop session, or draw a picture with --snapshot FILE"));
}

} // namespace brisolo
