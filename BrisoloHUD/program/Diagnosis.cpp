/*
 * Words a filled-in Diagnosis as plain text and looks nothing up itself. report() goes through the
 * facts in a fixed order and adds a "what: answer" line for those that apply; the helpers before
 * it word the answers that come in several shapes. The wording rests on which fields are empty or
 * unset, so a probe that leaves a field alone also decides what is printed.
 */
#include "program/Diagnosis.h"

#include <QStringList>

namespace brisolo {

namespace {

QString yesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

QString env(const char* name, const QByteArray& value)
{
    return QString::fromLatin1(name) + u'=' + QString::fromLocal8Bit(value);
}

// The order of the tests is the rule. noDisplay comes first, since the variables may be set and
// still lead to no display; Wayland comes before X11, since a session with XWayland sets both.
// WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 reads "Wayland (WAYLAND_DISPLAY=wayland-0; XWayland at
// DISPLAY=:0)".
QString session(const Diagnosis& d)
{
    if (!d.noDisplay.isEmpty())
        return QStringLiteral("none (%1)").arg(d.noDisplay);
    if (!d.waylandDisplay.isEmpty())
        return d.display.isEmpty()
            ? QStringLiteral("Wayland (%1, no XWayland: DISPLAY is not set)").arg(env("WAYLAND_DISPLAY", d.waylandDisplay))
            : QStringLiteral("Wayland (%1; XWayland at %2)")
                  .arg(env("WAYLAND_DISPLAY", d.waylandDisplay), env("DISPLAY", d.display));
    if (!d.display.isEmpty())
        return QStringLiteral("X11 (%1)").arg(env("DISPLAY", d.display));
    return QStringLiteral("none");
}

QString screen(const Diagnosis::Screen& s)
{
    const QRect& r = s.area;
    // A 1920x1080 screen at x 2560 with scale 1.5 reads "1920x1080+2560+0, scale 1.5". The plus
    // signs are fixed text, so an x of -1920 reads "+-1920".
    return QStringLiteral("%1x%2+%3+%4, scale %5")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y())
        .arg(s.scale);
}

QString settings(const Diagnosis& d)
{
    switch (d.settings) {
    case Diagnosis::Settings::Missing: return QStringLiteral("%1: missing (the defaults)").arg(d.settingsPath);
    case Diagnosis::Settings::Reads: return QStringLiteral("%1: reads").arg(d.settingsPath);
    case Diagnosis::Settings::CannotOpen:
        // Both texts go in through one arg() call, which replaces the markers in a single pass: a
        // "%2" inside the path stays as it is.
        return QStringLiteral("%1: cannot be opened (%2): the defaults").arg(d.settingsPath, d.settingsWhy);
    case Diagnosis::Settings::Unreadable:
        return QStringLiteral("%1: does not read as settings (%2): the defaults").arg(d.settingsPath, d.settingsWhy);
    }
    // Each state returns above and there is no default, so a new state needs its own case:
    // reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

QString port(const Diagnosis& d)
{
    const QString where = QStringLiteral("127.0.0.1:%1").arg(d.port);
    switch (d.portHolder) {
    case Diagnosis::Port::Free: return QStringLiteral("%1: free").arg(where);
    case Diagnosis::Port::ThisProgram:
        return QStringLiteral("%1: held by this program (process %2, whose single-instance socket answers)")
            .arg(where)
            .arg(d.portPid.value_or(0));
    case Diagnosis::Port::Another:
        return QStringLiteral("%1: held by another program (no copy of this one holds it); the HUD gets no rides")
            .arg(where);
    }
    Q_UNREACHABLE();
}

} // namespace

QString report(const Diagnosis& d)
{
    QStringList lines;
    const auto add = [&](const char* what, const QString& answer) { lines << QString::fromLatin1(what) + QStringLiteral(": ") + answer; };

    add("session", session(d));
    if (!d.currentDesktop.isEmpty())
        add("desktop", QStringLiteral("%1 (XDG_CURRENT_DESKTOP)").arg(QString::fromLocal8Bit(d.currentDesktop)));
    if (!d.waylandDisplay.isEmpty()) {
        // An unset compositor alone cannot tell a failed query from a server process that was not
        // identified, so waylandUnasked is tested first.
        if (!d.waylandUnasked.isEmpty())
            add("compositor", QStringLiteral("unknown (%1)").arg(d.waylandUnasked));
        else
            add("compositor", d.compositor ? QStringLiteral("%1 (the process serving WAYLAND_DISPLAY)").arg(*d.compositor)
                                           : QStringLiteral("unknown (the process serving WAYLAND_DISPLAY is not "
                                                            "to be seen)"));
    }
    if (d.waylandDisplay.isEmpty())
        add("overlay layer", QStringLiteral("none (no Wayland session)"));
    else if (!d.waylandUnasked.isEmpty())
        add("overlay layer", QStringLiteral("unknown (%1)").arg(d.waylandUnasked));
    else
        add("overlay layer", d.layerShell ? QStringLiteral("zwlr_layer_shell_v1 version %1").arg(*d.layerShell)
                                          : QStringLiteral("none (the compositor offers no zwlr_layer_shell_v1)"));
    // This follows the platform Qt runs on, not the session: with xcb on XWayland, both the
    // compositor and the window manager are listed.
    if (d.qtPlatform == QLatin1String("xcb")) {
        add("window manager", d.windowManager
                                  ? QStringLiteral("%1 (_NET_SUPPORTING_WM_CHECK's _NET_WM_NAME)").arg(*d.windowManager)
                                  : QStringLiteral("none named (no _NET_SUPPORTING_WM_CHECK)"));
        // Unset means not found out, and gives no line; only a known false says "no".
        if (d.x11Compositing)
            add("X11 compositing", *d.x11Compositing ? QStringLiteral("yes (_NET_WM_CM_S0 has an owner): translucent")
                                                     : QStringLiteral("no (_NET_WM_CM_S0 has no owner): opaque"));
    }
    add("Qt platform", d.qtPlatform);
    add("card surface", QStringLiteral("%1 (%2)").arg(d.surface, d.surfaceWhy));
    for (const Diagnosis::Screen& s : d.qtScreens)
        add("screen", QStringLiteral("%1 (Qt's \"%2\")").arg(screen(s), s.name));
    for (const Diagnosis::Screen& s : d.outputs)
        add("output", QStringLiteral("%1 (the compositor's %2, for the overlay layer)").arg(screen(s), s.name));
    // Without a bus there is no watcher to ask about, so those two answers are left out. An unset
    // xembed reads "n/a" rather than "no".
    if (!d.sessionBus)
        add("tray", QStringLiteral("no session bus; XEmbed tray (_NET_SYSTEM_TRAY_S0): %1; the icon goes to %2")
                        .arg(d.tray.xembed ? yesNo(*d.tray.xembed) : QStringLiteral("n/a"),
                             QString::fromLatin1(trayKindName(trayKind(d.tray)))));
    else
        add("tray", QStringLiteral("StatusNotifierWatcher on the session bus: %1, a host registered: %2; XEmbed tray "
                                   "(_NET_SYSTEM_TRAY_S0): %3; the icon goes to %4")
                        .arg(yesNo(d.tray.watcher), yesNo(d.tray.hostRegistered),
                             d.tray.xembed ? yesNo(*d.tray.xembed) : QStringLiteral("n/a"),
                             QString::fromLatin1(trayKindName(trayKind(d.tray)))));
    add("key", d.shortcuts ? QStringLiteral("the portal's GlobalShortcuts version %1").arg(*d.shortcuts)
                           : QStringLiteral("none (%1): bind brisolo-hud --toggle by hand").arg(d.noShortcuts));
    add("settings", settings(d));
    add("feed port", port(d));
    // join() puts breaks between lines only; the last line gets its own here.
    return lines.join(u'\n') + u'\n';
}

} // namespace brisolo
