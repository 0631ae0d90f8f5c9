#!/usr/bin/python3
"""The key that shows or hides the card, asked of the desktop's portal, with
the real parts: headless kwin_wayland with XWayland, xdg-desktop-portal and
xdg-desktop-portal-kde on KWin's own session bus. The HUD binds its one
shortcut; a dialog the desktop shows for it (KDE 6.7) is accepted with Return
through KWin's fake input once KWin made it the active window; the desktop
gives it the suggested Super+Shift+H (where one gave no key, it would be set
in the desktop's shortcut settings as a rider does, through the interface
System Settings uses); a key press through the fake input hides the card and
a second shows it; after a restart the HUD binds again without asking, and
the key still works. Under headless sway, whose session has no such portal,
the HUD starts, asks nothing and logs nothing. (GNOME's portal:
gnome_card.py's key row.)

  portal_shortcut.py BUILD_DIR [kwin sway]

Run as root, holding the feed port's lock (CTest's wayland_portal_shortcut
takes it; by hand: flock /tmp/brisolo-port.lock portal_shortcut.py ...). Exit status 0 when every row
passes; each failure is printed with what was seen, and its work folder kept."""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402

TOGGLE_ID = "toggle"
# Evdev key codes and Qt's code for Super+Shift+H (Qt::META | Qt::SHIFT | Qt::Key_H).
KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_H, KEY_ENTER = 125, 42, 35, 28
QT_META_SHIFT_H = 0x10000000 | 0x02000000 | 0x48
KGA = ("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel")
WLR_PORTAL = "/usr/share/xdg-desktop-portal/portals/wlr.portal"
# A missing one is a failure, not a skip.
TOOLS = ("kwin_wayland", "sway", "Xwayland", "dbus-daemon", "dbus-monitor", "/usr/libexec/xdg-desktop-portal",
         "/usr/share/xdg-desktop-portal/portals/kde.portal", WLR_PORTAL)


def dialog_window(comp, desk):
    """The window KWin made active, when it is one of KDE's portal backend
    (its dialogs draw through XWayland here), else 0."""
    backend = d.owner_pid(comp, comp.bus, "org.freedesktop.impl.portal.desktop.kde")
    wid = desk.active_window()
    if not backend or not wid:
        return 0
    pid = desk.run(["xdotool", "getwindowpid", str(wid)]).strip()
    return wid if pid == str(backend) else 0


def toggle_component(comp):
    """The kglobalaccel component that holds the HUD's toggle action, or None."""
    for path in comp.bus_call(comp.bus, *KGA, "allComponents")[0]:
        names = comp.bus_call(comp.bus, "org.kde.kglobalaccel", path, "org.kde.kglobalaccel.Component",
                              "shortcutNames")[0]
        if TOGGLE_ID in names:
            unique = comp.bus_call(comp.bus, "org.kde.kglobalaccel", path, "org.freedesktop.DBus.Properties", "Get",
                                   "(ss)", ("org.kde.kglobalaccel.Component", "uniqueName"))[0]
            return unique
    return None


def keys_of(comp, component):
    return list(comp.bus_call(comp.bus, *KGA, "shortcut", "(as)", ([component, TOGGLE_ID, "", ""],))[0])


def calls_in(log, method):
    """How many calls to the portal's `method` the recorder saw."""
    return len(re.findall(r"^method call .*interface=org\.freedesktop\.portal\.GlobalShortcuts; member=%s$"
                          % method, d.read(log), re.M))


def kwin_row(row):
    session, work = row.session, row.work
    comp = d.KWin(work)
    row.later(comp.stop)
    if not comp.start():
        return row.fail("kwin did not start: %s" % comp.tail())
    desk = d.Desk(comp, work, session)
    row.later(desk.close)
    trouble = d.start_portal(comp, row)
    if trouble:
        return row.fail(trouble)
    feed = d.ride(row)
    # A Plasma session's tray watcher (kded's, in a session): where Plasma
    # is installed, the HUD's Qt loads KDE's platform theme, whose tray
    # icon says so on standard error when no watcher is on the bus.
    watcher = subprocess.Popen([session.tool("sni_watcher"), comp.env["DBUS_SESSION_BUS_ADDRESS"]],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    desk.children.append(watcher)
    if watcher.stdout.readline().strip() != "ready":
        return row.fail("the StatusNotifierItem watcher did not start")
    portal_log = os.path.join(work, "calls.log")
    try:
        (version,) = comp.bus_call(comp.bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                   "org.freedesktop.DBus.Properties", "Get", "(ss)",
                                   ("org.freedesktop.portal.GlobalShortcuts", "version"))
    except Exception as e:  # noqa: BLE001 - said in the failure
        return row.fail("the portal offers no GlobalShortcuts (%s; the bus's log: %s)" % (e, comp.tail()))
    row.note("GlobalShortcuts version %d" % version)

    home = d.hud_home(session, work)
    card = d.card_at_origin(d.draw_reference(session, work, 1, "ffffff", os.path.join(work, "reference.png")))
    # A white full-screen window: the card shows dark over it.
    xterm = desk.white_xterm("80x24+0+0")
    if not xterm or not desk.fullscreen(xterm):
        return row.fail("no full-screen xterm")

    def env(name):
        return d.hud_env(desk, home, name, bus=None, XDG_CURRENT_DESKTOP="KDE")

    def shown(name):
        path = desk.work_shot(name)
        return path is not None and d.card_lightness(session, path, card) <= 100

    def hidden(name):
        path = desk.work_shot(name)
        return path is not None and d.card_lightness(session, path, card) > 200

    hud = d.start_hud(desk, env("hud"), "hud.log")
    feed.start()
    if not d.wait_for(lambda: shown("first-ride"), 15, 0.5):
        return row.fail("the card never showed with the ride")
    # The HUD's own request, answered by the desktop: the action is in
    # kglobalaccel under the program's component.
    component = [None]

    def found():
        component[0] = toggle_component(comp)
        return component[0]
    keyboard = d.FakeKeyboard(comp.env["WAYLAND_DISPLAY"])
    row.later(keyboard.close)
    # KDE from 6.4 on asks the rider in a dialog of its own, which takes
    # the focus: the rider accepts with Return once it is there.
    dialog = [0]

    def asked():
        dialog[0] = dialog_window(comp, desk)
        return dialog[0]
    if not d.wait_for(lambda: found() or asked(), 20, 0.3):
        desk.work_shot("no-dialog")
        return row.fail("no shortcut \"%s\" reached the desktop's shortcuts, and no dialog of the desktop's portal "
                        "asked for it (the bus's log: %s)" % (TOGGLE_ID, comp.tail()))
    if not component[0]:
        desk.work_shot("dialog")
        keyboard.chord(KEY_ENTER)
        if not d.wait_for(found, 10, 0.3):
            return row.fail("the desktop's dialog (window %#x) was answered with Return, and no shortcut \"%s\" "
                            "reached the desktop's shortcuts (the bus's log: %s)"
                            % (dialog[0], TOGGLE_ID, comp.tail()))
        row.note("the desktop's dialog answered with Return")
    component = component[0]
    keys = keys_of(comp, component)
    row.note("component %s, keys the desktop gave: %s" % (component, keys or "none"))
    if not keys or keys[0] == 0:
        # A desktop that took no key from the program: the rider gives it
        # one in System Settings › Shortcuts, which sets it through this call.
        comp.bus_call(comp.bus, *KGA, "setForeignShortcut", "(asai)",
                      ([component, TOGGLE_ID, "", ""], [QT_META_SHIFT_H]))
        keys = keys_of(comp, component)
        row.note("set in the desktop's settings: %s" % keys)
    if keys[:1] != [QT_META_SHIFT_H]:
        row.fail("the toggle key is %s, not Super+Shift+H (%#x)" % (keys, QT_META_SHIFT_H))
    binds_first = calls_in(portal_log, "BindShortcuts")

    def press_and_see(when):
        keyboard.chord(KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_H)
        if not d.wait_for(lambda: hidden(when + "-hidden"), 5, 0.3):
            row.fail("%s: Super+Shift+H did not hide the card" % when)
            return
        keyboard.chord(KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_H)
        if not d.wait_for(lambda: shown(when + "-shown"), 5, 0.3):
            row.fail("%s: Super+Shift+H a second time did not show the card" % when)
    press_and_see("first start")

    # A restart: the desktop keeps the binding; the HUD asks nothing.
    subprocess.run([session.program("brisolo-hud"), "--quit"], env=env("hud"), timeout=10)
    try:
        hud.wait(10)
    except subprocess.TimeoutExpired:
        return row.fail("the HUD did not quit")
    d.start_hud(desk, env("hud-again"), "hud-again.log")
    if not d.wait_for(lambda: calls_in(portal_log, "ListShortcuts") >= 2, 15, 0.3):
        row.fail("the restarted HUD never listed its shortcuts")
    if not d.wait_for(lambda: shown("restart-ride"), 15, 0.5):
        row.fail("the card did not show with the ride after the restart")
    else:
        press_and_see("after a restart")
    # Whether the HUD binds follows the list's answer in the same turn, long
    # before the card showed and the key was pressed. Version 1 desktops
    # keep the binding without a bind; version 2 ones take one bind, which
    # must not ask again: nobody answered a dialog, so a question would
    # have left the key dead above.
    binds_again = calls_in(portal_log, "BindShortcuts") - binds_first
    row.note("binds: %d at the first start, %d after the restart" % (binds_first, binds_again))
    if binds_again != (1 if version >= 2 else 0):
        row.fail("the restarted HUD bound %d times with version %d" % (binds_again, version))
    for name in ("hud", "hud-again"):
        said = d.read(os.path.join(work, name + ".log")).strip()
        if said:
            row.fail("%s said: %s" % (name, said.replace("\n", " | ")))


def sway_row(row):
    """Sway with a session bus on which xdg-desktop-portal is started when
    asked for: the HUD asks no shortcut and says nothing."""
    session, work = row.session, row.work
    comp = d.Sway(work)
    row.later(comp.stop)
    if not comp.start():
        return row.fail("sway did not start: %s" % comp.tail())
    desk = d.Desk(comp, work, session)
    row.later(desk.close)
    # The portal a sway session has: xdg-desktop-portal with the wlroots
    # backend alone (this machine also has KDE's, which xdg-desktop-portal
    # 1.16 would take for any desktop that has none of its own).
    portals = os.path.join(work, "portals")
    os.makedirs(portals)
    shutil.copy(WLR_PORTAL, portals)
    env = dict(desk.env, XDG_CURRENT_DESKTOP="sway", XDG_DESKTOP_PORTAL_DIR=portals)
    d.install_entry(env["HOME"], session)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=env,
                           stdout=subprocess.PIPE, stderr=open(os.path.join(work, "bus.log"), "w"), text=True)
    row.later(d.end_processes, [bus])
    address = bus.stdout.readline().strip()
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    # Every call to the portal.
    monitor_log = os.path.join(work, "monitor.log")
    monitor = subprocess.Popen(["dbus-monitor", "--address", address,
                                "type='method_call',destination='org.freedesktop.portal.Desktop'"],
                               env=env, stdout=open(monitor_log, "w"), stderr=subprocess.STDOUT)
    row.later(d.end_processes, [monitor])
    # A monitor drops its name as it becomes one: from then on it sees every call.
    if not d.wait_for(lambda: "member=NameLost" in d.read(monitor_log), 10, 0.05):
        return row.fail("dbus-monitor did not start")
    feed = d.ride(row)
    home = d.hud_home(session, work)
    d.start_hud(desk, d.hud_env(desk, home, bus=address, XDG_CURRENT_DESKTOP="sway", XDG_DESKTOP_PORTAL_DIR=portals))
    card = d.card_at_origin(d.draw_reference(session, work, 1, d.NATIVE_BG, os.path.join(work, "reference.png")))
    feed.start()
    xterm = desk.white_xterm("80x24+0+0")
    if not xterm or not desk.fullscreen(xterm):
        row.fail("no full-screen xterm")
    else:
        row.fail(*d.card_over_white(desk, "card", card, 1, "on screen"))
    # The HUD reads the version once it registered; what it would ask
    # follows that answer in the same turn, long before the card showed.
    d.wait_for(lambda: "member=Get" in d.read(monitor_log), 10, 0.1)
    calls = [line for line in d.read(monitor_log).splitlines() if line.startswith("method call")]
    asked = [line for line in calls if "interface=org.freedesktop.portal.GlobalShortcuts" in line]
    # The HUD did look: the portal was there to be asked.
    if not any("member=Get" in line for line in calls):
        row.fail("the HUD never read the portal's GlobalShortcuts version")
    if asked:
        row.fail("the HUD asked the portal: " + " | ".join(asked))
    said = d.read(os.path.join(work, "hud.log")).strip()
    if said:
        row.fail("the HUD said: " + said.replace("\n", " | "))
    row.note("calls to the portal: %d, to its GlobalShortcuts: %d; HUD log lines: %d"
             % (len(calls), len(asked), len(said.splitlines())))


ROWS = {"kwin": d.Case("kwin: the key from the portal", kwin_row),
        "sway": d.Case("sway: no portal, nothing asked", sway_row)}


if __name__ == "__main__":
    d.run(__doc__, ROWS.get, list(ROWS), "portal", TOOLS)
