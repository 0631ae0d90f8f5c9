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
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
import layer_card as lc  # noqa: E402
import tools  # noqa: E402

APP_ID = "invalid.brisolo.hud"
TOGGLE_ID = "toggle"
# Evdev key codes and Qt's code for Super+Shift+H (Qt::META | Qt::SHIFT | Qt::Key_H).
KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_H, KEY_ENTER = 125, 42, 35, 28
QT_META_SHIFT_H = 0x10000000 | 0x02000000 | 0x48
KGA = ("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel")
WLR_PORTAL = "/usr/share/xdg-desktop-portal/portals/wlr.portal"
# A missing one is a failure, not a skip.
TOOLS = ("kwin_wayland", "sway", "Xwayland", "dbus-daemon", "dbus-monitor", "/usr/libexec/xdg-desktop-portal",
         "/usr/share/xdg-desktop-portal/portals/kde.portal", WLR_PORTAL)


class FakeKeyboard:
    """Keys through KWin's fake-input protocol (keyboard_key, from version 4):
    the compositor takes them as a keyboard of its own seat."""

    def __init__(self, display_path):
        self.wire = d.WireClient(display_path)
        _, version = self.wire.globals.get("org_kde_kwin_fake_input", (0, 0))
        if version < 4:
            raise RuntimeError("KWin's fake input is version %d; keys need 4" % version)
        self.obj = self.wire.bind("org_kde_kwin_fake_input", 4)
        self.wire.send(self.obj, 0, self.wire.string("brisolo tests") + self.wire.string("presses keys"))
        self.wire.roundtrip()

    def key(self, code, pressed):
        self.wire.send(self.obj, 10, struct.pack("<II", code, 1 if pressed else 0))  # keyboard_key
        self.wire.roundtrip()

    def chord(self, *codes):
        for c in codes:
            self.key(c, True)
        for c in reversed(codes):
            self.key(c, False)

    def close(self):
        self.wire.sock.close()


def hud_env(desk, home, runtime, desktop="KDE"):
    env = dict(desk.env, HOME=home, XDG_RUNTIME_DIR=runtime)
    env.pop("BRISOLO_HUD_CARD", None)
    env.pop("XDG_CONFIG_HOME", None)
    # What the desktop's session sets; xdg-desktop-portal picks its backend by it.
    env["XDG_CURRENT_DESKTOP"] = desktop
    return env


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def install_entry(home, session):
    """The program's desktop entry where the session looks for installed
    programs, running the build's program: from 1.19 on, xdg-desktop-portal
    registers an id only when it finds the entry of that name, and GLib
    takes an entry only when its program is there."""
    apps = os.path.join(home, ".local", "share", "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(d.ROOT, "data", APP_ID + ".desktop")) as f:
        entry = f.read().replace("Exec=brisolo-hud", "Exec=" + session.program("brisolo-hud"))
    with open(os.path.join(apps, APP_ID + ".desktop"), "w") as f:
        f.write(entry)


def bus_owner_pid(comp, name):
    try:
        return comp.bus_call(comp.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "GetConnectionUnixProcessID", "(s)", (name,))[0]
    except Exception:
        return None


def owned(comp, name):
    return comp.bus_call(comp.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", "(s)", (name,))[0]


def in_session(pid, desktop="KDE"):
    """Whether the process runs with the session's environment."""
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return b"XDG_CURRENT_DESKTOP=" + desktop.encode() in f.read().split(b"\0")
    except OSError:
        return False


def start_portal(comp, work, session, desktop="KDE"):
    """The portal on KWin's session bus, as a Plasma session has it: the
    session's environment given to the bus for the programs it starts, then
    xdg-desktop-portal started by its name, which starts the KDE backend.
    KWin 6 asks the portal for its settings as it starts, before the session's
    environment reaches the bus: a portal started so (by this test's bus; it
    may still be starting when the environment is given) has no backend it
    can start, and is ended until the one that owns the name has the session's
    environment. Their programs draw through XWayland: the backend's Qt has no
    Wayland plugin installed here. Every call to the portal's GlobalShortcuts
    and every answer of the portal's is recorded; returns the recorder and
    what went wrong, if anything. GNOME's session (desktop "GNOME") is given
    its portal the same way."""
    name = "org.freedesktop.portal.Desktop"
    desktop_env = {k: v for k, v in comp.env.items() if k in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}
    desktop_env.update(XDG_CURRENT_DESKTOP=desktop, QT_QPA_PLATFORM="xcb")
    comp.bus_call(comp.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "UpdateActivationEnvironment", "(a{ss})", (desktop_env,))
    env = dict(comp.base_env(), **comp.env)
    install_entry(comp.work, session)
    monitor = subprocess.Popen(["dbus-monitor", "--address", comp.env["DBUS_SESSION_BUS_ADDRESS"],
                                "type='method_call',interface='org.freedesktop.portal.GlobalShortcuts'",
                                # and the portal's answers to them
                                "type='signal',interface='org.freedesktop.portal.Request',member='Response'"],
                               env=env, stdout=open(os.path.join(work, "calls.log"), "w"), stderr=subprocess.STDOUT)
    # KWin starts the portal once at most, so the second round finds ours.
    for _ in range(2):
        early = bus_owner_pid(comp, name)
        if early and not in_session(early, desktop):
            os.kill(early, signal.SIGTERM)
            # Gone from the bus too, or the next start would find it still there.
            if not d.wait_for(lambda: not d.alive(early) and not owned(comp, name), 5):
                return monitor, "the portal KWin started did not end"
        try:
            comp.bus_call(comp.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "StartServiceByName", "(su)", (name, 0), timeout=30000)
        except Exception as e:
            return monitor, "xdg-desktop-portal did not start: %s" % e
        pid = bus_owner_pid(comp, name)
        if pid and in_session(pid, desktop):
            return monitor, None
    return monitor, "the portal on the bus never had the session's environment"


def dialog_window(comp, desk):
    """The window KWin made active, when it is one of KDE's portal backend
    (its dialogs draw through XWayland here), else 0."""
    backend = bus_owner_pid(comp, "org.freedesktop.impl.portal.desktop.kde")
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
                          % method, read(log), re.M))


def kwin_row(session):
    failures, notes = [], []
    work = tempfile.mkdtemp(prefix="brisolo-portal-kwin-")
    comp = d.KWin(work)
    feed = lc.Feed(session.fact("port"))
    desk = keyboard = monitor = None
    try:
        if not comp.start():
            return ["kwin did not start: %s" % comp.tail()], work, notes
        desk = d.Desk(comp, work, session)
        monitor, trouble = start_portal(comp, work, session)
        if trouble:
            return [trouble], work, notes
        # A Plasma session's tray watcher (kded's, in a session): where Plasma
        # is installed, the HUD's Qt loads KDE's platform theme, whose tray
        # icon says so on standard error when no watcher is on the bus.
        watcher = subprocess.Popen([session.tool("sni_watcher"), comp.env["DBUS_SESSION_BUS_ADDRESS"]],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        desk.children.append(watcher)
        if watcher.stdout.readline().strip() != "ready":
            return ["the StatusNotifierItem watcher did not start"], work, notes
        portal_log = os.path.join(work, "calls.log")
        try:
            (version,) = comp.bus_call(comp.bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.DBus.Properties", "Get", "(ss)",
                                       ("org.freedesktop.portal.GlobalShortcuts", "version"))
        except Exception as e:
            return ["the portal offers no GlobalShortcuts (%s; the bus's log: %s)"
                    % (e, comp.tail())], work, notes
        notes.append("GlobalShortcuts version %d" % version)

        home = lc.hud_home(session, work)
        w, h = lc.draw_reference(session, work, 1, "ffffff", os.path.join(work, "reference.png"))
        card = (lc.ORIGIN[0], lc.ORIGIN[1] - h, w, h)
        # A white full-screen window: the card shows dark over it.
        xterm = desk.white_xterm("80x24+0+0")
        if not xterm or not desk.fullscreen(xterm):
            return ["no full-screen xterm"], work, notes

        def start_hud(name):
            runtime = os.path.join(work, name + "-run")
            os.makedirs(runtime, mode=0o700)
            return desk.spawn([session.program("brisolo-hud")], env=hud_env(desk, home, runtime),
                              log_name=name + ".log")

        def shown(name):
            path = lc.shot(comp, desk, name)
            return path is not None and d.card_lightness(desk.session, path, card) <= 100

        def hidden(name):
            path = lc.shot(comp, desk, name)
            return path is not None and d.card_lightness(desk.session, path, card) > 200

        hud = start_hud("hud")
        feed.start()
        if not d.wait_for(lambda: shown("first-ride"), 15, 0.5):
            return ["the card never showed with the ride"], work, notes
        # The HUD's own request, answered by the desktop: the action is in
        # kglobalaccel under the program's component.
        component = [None]

        def found():
            component[0] = toggle_component(comp)
            return component[0]
        keyboard = FakeKeyboard(comp.env["WAYLAND_DISPLAY"])
        # KDE from 6.4 on asks the rider in a dialog of its own, which takes
        # the focus: the rider accepts with Return once it is there.
        dialog = [0]

        def asked():
            dialog[0] = dialog_window(comp, desk)
            return dialog[0]
        if not d.wait_for(lambda: found() or asked(), 20, 0.3):
            lc.shot(comp, desk, "no-dialog")
            return ["no shortcut \"%s\" reached the desktop's shortcuts, and no dialog of the desktop's portal "
                    "asked for it (the bus's log: %s)" % (TOGGLE_ID, comp.tail())], work, notes
        if not component[0]:
            lc.shot(comp, desk, "dialog")
            keyboard.chord(KEY_ENTER)
            if not d.wait_for(found, 10, 0.3):
                return ["the desktop's dialog (window %#x) was answered with Return, and no shortcut \"%s\" "
                        "reached the desktop's shortcuts (the bus's log: %s)"
                        % (dialog[0], TOGGLE_ID, comp.tail())], work, notes
            notes.append("the desktop's dialog answered with Return")
        component = component[0]
        keys = keys_of(comp, component)
        notes.append("component %s, keys the desktop gave: %s" % (component, keys or "none"))
        if not keys or keys[0] == 0:
            # A desktop that took no key from the program: the rider gives it
            # one in System Settings › Shortcuts, which sets it through this call.
            comp.bus_call(comp.bus, *KGA, "setForeignShortcut", "(asai)",
                          ([component, TOGGLE_ID, "", ""], [QT_META_SHIFT_H]))
            keys = keys_of(comp, component)
            notes.append("set in the desktop's settings: %s" % keys)
        if keys[:1] != [QT_META_SHIFT_H]:
            failures.append("the toggle key is %s, not Super+Shift+H (%#x)" % (keys, QT_META_SHIFT_H))
        binds_first = calls_in(portal_log, "BindShortcuts")

        def press_and_see(when):
            keyboard.chord(KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_H)
            if not d.wait_for(lambda: hidden(when + "-hidden"), 5, 0.3):
                failures.append("%s: Super+Shift+H did not hide the card" % when)
                return
            keyboard.chord(KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_H)
            if not d.wait_for(lambda: shown(when + "-shown"), 5, 0.3):
                failures.append("%s: Super+Shift+H a second time did not show the card" % when)
        press_and_see("first start")

        # A restart: the desktop keeps the binding; the HUD asks nothing.
        subprocess.run([session.program("brisolo-hud"), "--quit"],
                       env=hud_env(desk, home, os.path.join(work, "hud-run")), timeout=10)
        try:
            hud.wait(10)
        except subprocess.TimeoutExpired:
            return failures + ["the HUD did not quit"], work, notes
        hud = start_hud("hud-again")
        if not d.wait_for(lambda: calls_in(portal_log, "ListShortcuts") >= 2, 15, 0.3):
            failures.append("the restarted HUD never listed its shortcuts")
        if not d.wait_for(lambda: shown("restart-ride"), 15, 0.5):
            failures.append("the card did not show with the ride after the restart")
        else:
            press_and_see("after a restart")
        # Whether the HUD binds follows the list's answer in the same turn, long
        # before the card showed and the key was pressed. Version 1 desktops
        # keep the binding without a bind; version 2 ones take one bind, which
        # must not ask again: nobody answered a dialog, so a question would
        # have left the key dead above.
        binds_again = calls_in(portal_log, "BindShortcuts") - binds_first
        notes.append("binds: %d at the first start, %d after the restart" % (binds_first, binds_again))
        if binds_again != (1 if version >= 2 else 0):
            failures.append("the restarted HUD bound %d times with version %d" % (binds_again, version))
        for name in ("hud", "hud-again"):
            said = read(os.path.join(work, name + ".log")).strip()
            if said:
                failures.append("%s said: %s" % (name, said.replace("\n", " | ")))
        return failures, work, notes
    finally:
        feed.stop.set()
        if keyboard:
            keyboard.close()
        if desk:
            desk.close()
        if monitor:
            monitor.terminate()
            monitor.wait(5)
        comp.stop()


def sway_row(session):
    """Sway with a session bus on which xdg-desktop-portal is started when
    asked for: the HUD asks no shortcut and says nothing."""
    failures, notes = [], []
    work = tempfile.mkdtemp(prefix="brisolo-portal-sway-")
    comp = d.Sway(work)
    feed = lc.Feed(session.fact("port"))
    desk = bus = monitor = None
    try:
        if not comp.start():
            return ["sway did not start: %s" % comp.tail()], work, notes
        desk = d.Desk(comp, work, session)
        # The portal a sway session has: xdg-desktop-portal with the wlroots
        # backend alone (this machine also has KDE's, which xdg-desktop-portal
        # 1.16 would take for any desktop that has none of its own).
        portals = os.path.join(work, "portals")
        os.makedirs(portals)
        shutil.copy(WLR_PORTAL, portals)
        env = dict(desk.env, XDG_CURRENT_DESKTOP="sway", XDG_DESKTOP_PORTAL_DIR=portals)
        install_entry(env["HOME"], session)
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=env,
                               stdout=subprocess.PIPE, stderr=open(os.path.join(work, "bus.log"), "w"), text=True)
        address = bus.stdout.readline().strip()
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        # Every call to the portal.
        monitor = subprocess.Popen(["dbus-monitor", "--address", address,
                                    "type='method_call',destination='org.freedesktop.portal.Desktop'"],
                                   env=env, stdout=open(os.path.join(work, "monitor.log"), "w"),
                                   stderr=subprocess.STDOUT)
        # A monitor drops its name as it becomes one: from then on it sees every call.
        if not d.wait_for(lambda: "member=NameLost" in read(os.path.join(work, "monitor.log")), 10, 0.05):
            return ["dbus-monitor did not start"], work, notes
        home = lc.hud_home(session, work)
        runtime = os.path.join(work, "hud-run")
        os.makedirs(runtime, mode=0o700)
        hud_env_ = dict(env, HOME=home, XDG_RUNTIME_DIR=runtime)
        hud_env_.pop("XDG_CONFIG_HOME", None)
        desk.spawn([session.program("brisolo-hud")], env=hud_env_, log_name="hud.log")
        w, h = lc.draw_reference(session, work, 1, d.NATIVE_BG, os.path.join(work, "reference.png"))
        feed.start()
        xterm = desk.white_xterm("80x24+0+0")
        card = (lc.ORIGIN[0], lc.ORIGIN[1] - h, w, h)
        if not xterm or not desk.fullscreen(xterm):
            failures.append("no full-screen xterm")
        else:
            failures += lc.card_over_white(comp, desk, "card", card, 1, "on screen")
        # The HUD reads the version once it registered; what it would ask
        # follows that answer in the same turn, long before the card showed.
        d.wait_for(lambda: "member=Get" in read(os.path.join(work, "monitor.log")), 10, 0.1)
        calls = [line for line in read(os.path.join(work, "monitor.log")).splitlines() if line.startswith("method call")]
        asked = [line for line in calls if "interface=org.freedesktop.portal.GlobalShortcuts" in line]
        # The HUD did look: the portal was there to be asked.
        if not any("member=Get" in line for line in calls):
            failures.append("the HUD never read the portal's GlobalShortcuts version")
        if asked:
            failures.append("the HUD asked the portal: " + " | ".join(asked))
        said = read(os.path.join(work, "hud.log")).strip()
        if said:
            failures.append("the HUD said: " + said.replace("\n", " | "))
        notes.append("calls to the portal: %d, to its GlobalShortcuts: %d; HUD log lines: %d"
                     % (len(calls), len(asked), len(said.splitlines())))
        return failures, work, notes
    finally:
        feed.stop.set()
        if desk:
            desk.close()
        for p in (monitor, bus):
            if p:
                p.terminate()
                p.wait(5)
        comp.stop()


def main(argv):
    d.end_cleanly_on_term()
    if len(argv) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    session = d.Session(os.path.abspath(argv[0]))
    missing = tools.missing(TOOLS)
    if missing:
        print("FAIL " + missing)
        return 1
    rows = argv[1:] or ["kwin", "sway"]
    failed = False
    for name in rows:
        t0 = time.monotonic()
        failures, work, notes = (kwin_row if name == "kwin" else sway_row)(session)
        failed |= d.report_row("%s: the key from the portal" % name if name == "kwin"
                               else "%s: no portal, nothing asked" % name,
                               time.monotonic() - t0, failures, work, notes)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
