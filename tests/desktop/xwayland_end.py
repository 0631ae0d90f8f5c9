#!/usr/bin/python3
"""The card on the overlay layer needs no X server. Under headless sway and
KWin with a ride running and a feeder that reconnects, XWayland is ended (its
process killed, as a crash ends it): the numbers are on screen again within
3 s and stay, settings.json unchanged, nothing left running. Under sway with
`xwayland disable` (and KWin without XWayland, at 1.5, its tray a watcher
with no bar) the card is a layer surface (no window of the program in
sway's tree) above a focused full-screen window, on every workspace, never focused, dragged, crisp as the
toolkit draws it at the output's scale; its own menu opens at the pointer on
a right click (drawn by the HUD as popups of the card) and works, a submenu
too; its tray item's menu works through waybar; and the HUD's log is empty.

  xwayland_end.py BUILD_DIR [sway-ends:1 kwin-ends:1 without:2 kwin-without:1.5 layer-lost:1 sway-gone]

(layer-lost: without XWayland, the card's own connection cut, four times;
sway-gone: sway itself killed under the HUD; the HUD ends, no loop.)

Run as root (sway runs as an unprivileged user). Exit status 0 when every row
passes; each failure is printed with what was seen, and its work folder kept."""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
from desk import xwayland as xw  # noqa: E402

TOOLS = ("sway", "swaymsg", "Xwayland", "grim", "waybar", "dbus-daemon", "setpriv", "unshare", "convert",
         "compare", "/usr/lib/python3/dist-packages/gi/__init__.py",
         "/usr/lib/python3/dist-packages/websockets/__init__.py")
# The card must be back within this after XWayland ended, and stay.
BACK_WITHIN = 3.0
STAYS_FOR = 6.0
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPS = "org.freedesktop.DBus.Properties"
WATCHER = ("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")


def crisp_now(comp, desk, reference, card, scale, name):
    """The RMSE of the card on screen now against the toolkit's drawing."""
    path = desk.work_shot(name)
    if not path:
        return 1.0
    return d.rmse(reference, d.crop(path, card, scale, os.path.join(desk.work, name + "-crop.png")))


def native_window(desk, log_name):
    env = dict(desk.env, GDK_BACKEND="wayland", NO_AT_BRIDGE="1")
    env.pop("DISPLAY", None)
    return desk.spawn(["/usr/bin/python3", "-c", d.NATIVE_WINDOW], env=env, log_name=log_name)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def ends(kind, scale, session, work):
    """sway or KWin with XWayland, the HUD (Qt on it) showing a ride: XWayland killed."""
    failures, notes = [], []
    comp = {"sway": d.Sway, "kwin": d.KWin}[kind](work, scale)
    feed = d.Feed(session.fact("port"))
    desk = None
    program = session.program("brisolo-hud")
    try:
        if not comp.start():
            return ["sway did not start: %s" % comp.tail()], work, notes
        desk = d.Desk(comp, work, session)
        if kind == "kwin":
            comp.prepare(desk)
        home = d.hud_home(session, work)
        runtime = os.path.join(work, "hud-run")
        os.makedirs(runtime, mode=0o700)
        # sway's Xwayland lets in its own user, and root by an xhost that
        # one started again has not had; KWin runs as root here.
        as_user = kind == "sway"
        if as_user:
            xw.give_to_user(home, runtime)
        reference = os.path.join(work, "reference.png")
        w, h = d.draw_reference(session, work, scale, d.NATIVE_BG, reference)
        card = (d.ORIGIN[0], d.ORIGIN[1] - h, w, h)
        native_window(desk, "native.log")

        # The HUD as the session's user, whom an Xwayland started again lets in.
        env = dict(desk.env, HOME=home, XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS="disabled:")
        env.pop("XDG_CONFIG_HOME", None)
        hud = desk.spawn(xw.as_user([program]) if as_user else [program], env=env, log_name="hud.log")
        feed.start()
        seen = [1.0]
        if not d.wait_for(lambda: seen.__setitem__(0, crisp_now(comp, desk, reference, card, scale, "before"))
                          or seen[0] <= d.MOST_RMSE, 15, 0.3):
            failures.append("the card never showed before XWayland ended (RMSE %.4f)" % seen[0])
            return failures, work, notes
        hud_pids = xw.program_processes(program)
        settings = session.settings_file(os.path.join(home, ".config"))
        before = read(settings)

        killed = xw.end_xwayland(comp)
        ended = time.monotonic()
        if not killed:
            failures.append("%s started no Xwayland" % kind)
            return failures, work, notes
        # The card is back (or never went) within BACK_WITHIN, and stays.
        gone_at, back_at, worst = None, None, 0.0
        while time.monotonic() - ended < BACK_WITHIN + STAYS_FOR:
            t = time.monotonic() - ended
            r = crisp_now(comp, desk, reference, card, scale, "after")
            if r > d.MOST_RMSE:
                if t > BACK_WITHIN:
                    worst = max(worst, r)
                gone_at = gone_at if gone_at is not None else t
                back_at = None
            elif back_at is None:
                back_at = t
            time.sleep(0.2)
        if back_at is None or back_at > BACK_WITHIN or worst:
            failures.append("after XWayland ended the card was not back with its numbers within %gs and kept "
                            "(back at %s, worst RMSE after %gs %.4f)" % (BACK_WITHIN, back_at, BACK_WITHIN, worst))
        notes.append("card gone at %s s, back at %s s after Xwayland was killed" % (
            "%.1f" % gone_at if gone_at is not None else "never", "%.1f" % back_at if back_at is not None else "never"))
        again = xw.xwayland_pids(comp)
        notes.append("Xwayland %s" % ("started again" if again else "not started again"))

        # The same one HUD, started again in its own process; the settings as they were.
        if read(settings) != before:
            failures.append("settings.json changed: %r, was %r" % (read(settings), before))
        now = xw.program_processes(program)
        if now != hud_pids or not xw.running(hud.pid):
            failures.append("the HUD's processes were %s, now %s" % (hud_pids, now))
        with open(os.path.join(work, "hud.log"), errors="replace") as f:
            log = f.read()
        if "the X server ended; the HUD starts again" not in log:
            failures.append("the HUD did not say it starts again: %r" % log[-400:])
        notes.append("HUD log: " + " | ".join(log.strip().splitlines()))
        return failures, work, notes
    finally:
        end_row(feed, desk, comp)
        time.sleep(0.5)
        left = xw.program_processes(program) + xw.xwayland_pids(comp)
        left += [p for p in d.started_under(comp.runtime) if xw.running(p)]
        if left:
            failures.append("left running: %s" % left)


def compositor_gone(session, work):
    """sway itself killed under the HUD (its Xwayland goes with it): the HUD
    starts again (twice where the dying Xwayland still answered the first
    new start), finds no display, and ends; no loop."""
    failures, notes = [], []
    comp = d.Sway(work, 1)
    feed = d.Feed(session.fact("port"))
    desk = None
    program = session.program("brisolo-hud")
    try:
        if not comp.start():
            return ["sway did not start: %s" % comp.tail()], work, notes
        desk = d.Desk(comp, work, session)
        home = d.hud_home(session, work)
        runtime = os.path.join(work, "hud-run")
        os.makedirs(runtime, mode=0o700)
        xw.give_to_user(home, runtime)
        env = dict(desk.env, HOME=home, XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS="disabled:")
        env.pop("XDG_CONFIG_HOME", None)
        hud = desk.spawn(xw.as_user([program]), env=env, log_name="hud.log")
        feed.start()
        if not d.wait_for(lambda: xw.xwayland_pids(comp), 10):
            failures.append("sway's Xwayland never ran")
        time.sleep(2)
        os.killpg(comp.proc.pid, 9)
        for pid in xw.xwayland_pids(comp):
            os.kill(pid, 9)
        try:
            status = hud.wait(10)
        except subprocess.TimeoutExpired:
            status = None
            failures.append("the HUD still runs 10 s after its compositor ended")
        with open(os.path.join(work, "hud.log"), errors="replace") as f:
            log = f.read()
        notes.append("HUD ended with %s; log: %s" % (status, " | ".join(log.strip().splitlines())))
        if log.count("starts again") > 3:
            failures.append("the HUD started again %d times" % log.count("starts again"))
        return failures, work, notes
    finally:
        end_row(feed, desk, comp)
        time.sleep(0.5)
        left = xw.program_processes(program)
        if left:
            failures.append("left running: %s" % left)


def submenu_choice(comp, desk, pointer, glide, centre, scale, session, home):
    """The card's menu again: "Size" hovered opens its submenu beside it, and
    "Large" chosen there makes the card that size (stored scale 1.25)."""
    before = desk.work_shot("before-submenu")
    # Locked, the card lets the right click through: unlocked first, as a rider does.
    if d.stored_settings(session, home).get("locked"):
        subprocess.run([session.program("brisolo-hud"), "--unlock"], env=desk.hud_env, capture_output=True,
                       timeout=10)
        if not d.wait_for(lambda: not d.stored_settings(session, home).get("locked"), 5):
            return ["--unlock did not unlock the card"]
    # The pointer over the card again: the compositor finds it there as it moves.
    glide((centre[0] + 5, centre[1]), 3)
    glide(centre, 3)
    before = desk.work_shot("before-submenu")
    pointer.button(True, d.BTN_RIGHT)
    pointer.button(False, d.BTN_RIGHT)
    box = [None]
    if not d.wait_for(lambda: box.__setitem__(0, xw.changed_box(before, desk.work_shot("menu-2"))) or (
            box[0] and box[0][2] > 100 * scale), 5, 0.2):
        return ["a second right click opened no menu"]
    menu = box[0]
    px = lambda v: int(v // scale)  # noqa: E731 - screen pixels to the pointer's logical units
    glide((px(menu[0] + menu[2]) + 40, px(menu[1] + menu[3]) + 20), 6)
    time.sleep(0.3)
    shot = desk.work_shot("menu-2-rows")
    rows = xw.text_rows(shot, menu, scale)
    # The status line, Background, Size, Show, the two hide/show items, the
    # lock, the key, sharing with streaming software, Quit.
    if len(rows) != 10:
        return ["the card's menu has %d rows of text, not 10 (%s)" % (len(rows), shot)]
    size_row = (menu[0] + menu[2] // 2, (rows[2][0] + rows[2][1]) // 2)
    glide((px(size_row[0]), px(size_row[1])), 15)
    sub = [None]
    if not d.wait_for(lambda: sub.__setitem__(0, xw.changed_box(shot, desk.work_shot("submenu"))) or (
            sub[0] and sub[0][2] > 60 * scale and (sub[0][0] >= menu[0] + menu[2] - 10 * scale
                                                    or sub[0][0] + sub[0][2] <= menu[0] + 10 * scale
                                                    or sub[0][2] > menu[2] + 60 * scale)), 5, 0.2):
        return ["hovering \u201cSize\u201d opened no submenu beside the menu (changed %s)" % (sub[0],)]
    # The submenu: what changed right of (or left of) the menu.
    sx, sy, sw, sh = sub[0]
    if sx < menu[0] + menu[2] - 10 * scale and sx + sw > menu[0] + menu[2]:
        sx, sw = menu[0] + menu[2], sx + sw - (menu[0] + menu[2])
    subrows = xw.text_rows(desk.work_shot("submenu"), (sx, sy, sw, sh), scale)
    if len(subrows) < 4:
        return ["the submenu has %d rows of text, not 4" % len(subrows)]
    large = subrows[-2]  # Small, Normal, Large, Extra large
    # Across to it along the Size row, then down, as a hand moves.
    glide((px(sx + sw // 2), px(size_row[1])), 10)
    glide((px(sx + sw // 2), px((large[0] + large[1]) // 2)), 10)
    pointer.button(True)
    pointer.button(False)
    if not d.wait_for(lambda: d.stored_settings(session, home).get("scale") == 1.25, 5):
        return ["\u201cLarge\u201d in the card's Size submenu stored scale %s, not 1.25"
                % d.stored_settings(session, home).get("scale")]
    glide(centre, 6)
    return []


def layer_lost(scale, session, work):
    """sway without XWayland, the card's own connection cut (the compositor
    ending that client): the card goes on on the overlay layer on a new
    connection, its numbers back within 3 s, Qt's connection untouched; the
    fourth loss within a minute leaves it shown nowhere, the HUD in the tray."""
    failures, notes = [], []
    comp = xw.SwayWithoutX(work, scale)
    feed = d.Feed(session.fact("port"))
    desk = proxy = None
    try:
        if not comp.start():
            return ["sway did not start: %s" % comp.tail()], work, notes
        desk = d.Desk(comp, work, session)
        home = d.hud_home(session, work)
        reference = os.path.join(work, "reference.png")
        w, h = d.draw_reference(session, work, scale, d.NATIVE_BG, reference)
        card = (d.ORIGIN[0], d.ORIGIN[1] - h, w, h)
        native_window(desk, "native.log")
        proxy = xw.OneCut(comp.env["WAYLAND_DISPLAY"], os.path.join(work, "wayland-proxy"))
        runtime = os.path.join(work, "hud-run")
        os.makedirs(runtime, mode=0o700)
        env = dict(desk.env, HOME=home, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=proxy.path,
                   DBUS_SESSION_BUS_ADDRESS="disabled:")
        env.pop("XDG_CONFIG_HOME", None)
        hud = desk.spawn([session.program("brisolo-hud")], env=env, log_name="hud.log")
        feed.start()
        r = [1.0]

        def shown(name):
            return r.__setitem__(0, crisp_now(comp, desk, reference, card, scale, name)) or r[0] <= d.MOST_RMSE
        if not d.wait_for(lambda: shown("first"), 15, 0.3) or proxy.connections() != 2:
            return failures + ["the card never showed on its own connection (RMSE %.4f, %d connections)"
                               % (r[0], proxy.connections())], work, notes

        def log():
            with open(os.path.join(work, "hud.log"), errors="replace") as f:
                return f.read()
        # Three losses: each time on a new connection, where it was.
        for lost in range(1, 4):
            proxy.cut(lost)  # the card's, the newest: Qt's is the first
            cut = time.monotonic()
            if not d.wait_for(lambda: proxy.connections() == lost + 2 and shown("again-%d" % lost), 5, 0.2):
                failures.append("after the card's connection was cut (%d) the card is not back (RMSE %.4f, %d "
                                "connections)" % (lost, r[0], proxy.connections()))
                break
            back = time.monotonic() - cut
            notes.append("back after loss %d in %.1f s" % (lost, back))
            if back > BACK_WITHIN:
                failures.append("after loss %d the card came back in %.1f s" % (lost, back))
        said = log().count("the HUD goes on on the overlay layer on a new connection, keeping its place and lock")
        if said != 3:
            failures.append("the log said the card goes on on a new connection %d times, not 3: %r" % (said, log()))
        # The fourth within a minute: shown nowhere, the HUD goes on.
        proxy.cut(4)
        if not d.wait_for(lambda: "the overlay layer was lost 3 times within 60 s" in log(), 5):
            failures.append("the fourth loss did not end the card: %r" % log()[-400:])
        time.sleep(1)
        if not xw.running(hud.pid):
            failures.append("the HUD ended after the fourth loss")
        if proxy.connections() != 5:
            failures.append("after the fourth loss the HUD made %d connections, not 5" % proxy.connections())
        failures += proxy.faults
        notes.append("HUD log: " + " | ".join(log().strip().splitlines()))
        return failures, work, notes
    finally:
        end_row(feed, desk, comp)
        if proxy:
            proxy.close()


def start_bar(comp, desk, work):
    """A session bus and waybar with its tray on it; the bus address, or None."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1",
                            "--address=unix:path=" + os.path.join(work, "bus")],
                           env=dict(desk.env, XDG_DESKTOP_PORTAL_DIR=os.path.join(work, "no-portals")),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    desk.children.append(bus)
    address = bus.stdout.readline().decode().strip()
    if not address:
        return None
    comp.env["DBUS_SESSION_BUS_ADDRESS"] = desk.env["DBUS_SESSION_BUS_ADDRESS"] = address
    config = os.path.join(work, "waybar.json")
    with open(config, "w") as f:
        json.dump({"layer": "top", "position": "top", "height": 30, "modules-right": ["tray"],
                   "tray": {"icon-size": 24, "spacing": 4}}, f)
    desk.spawn(["waybar", "-c", config], env=dict(desk.env, NO_AT_BRIDGE="1", GTK_THEME="Adwaita"),
               log_name="waybar.log")
    return address


def watcher_items(comp, bus):
    try:
        return comp.bus_call(bus, *WATCHER, PROPS, "Get", "(ss)", (WATCHER[0], "RegisteredStatusNotifierItems"))[0]
    except Exception:  # noqa: BLE001 - the watcher not there yet
        return None


def without(kind, scale, session, work):
    """sway with `xwayland disable`, or KWin without --xwayland: the HUD with
    no X server at all. Under KWin, no bar: its tray is not checked there."""
    failures, notes = [], []
    comp = xw.SwayWithoutX(work, scale) if kind == "sway" else xw.KWinWithoutX.make(work, scale)
    feed = d.Feed(session.fact("port"))
    desk = None
    natives = ["native.log"]

    def focused():
        """The native full-screen window opened last has the focus."""
        if kind == "sway":
            return comp.focused_window() == "native full-screen"
        try:
            with open(os.path.join(work, natives[-1])) as f:
                said = [line.split()[1] for line in f if line.startswith("active ")]
        except OSError:
            return False
        return bool(said) and said[-1] == "True"
    try:
        if not comp.start():
            return ["%s did not start: %s" % (kind, comp.tail())], work, notes
        desk = d.Desk(comp, work, session)
        os.makedirs(os.path.join(work, "no-portals"))
        if kind == "sway":
            if not start_bar(comp, desk, work):
                return ["the session bus did not start"], work, notes
        else:
            comp.prepare(desk)
            # A KDE session's tray watcher (kded's), which the HUD's tray needs:
            # without one Qt 6.8 says so in the log.
            watcher = subprocess.Popen([session.tool("sni_watcher"), comp.env["DBUS_SESSION_BUS_ADDRESS"]],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            desk.children.append(watcher)
            if watcher.stdout.readline().strip() != "ready":
                return ["the StatusNotifierItem watcher did not start"], work, notes
        bus = comp.gio_bus()
        home = d.hud_home(session, work)
        reference = os.path.join(work, "reference.png")
        w, h = d.draw_reference(session, work, scale, d.NATIVE_BG, reference)
        card = (d.ORIGIN[0], d.ORIGIN[1] - h, w, h)
        native_window(desk, "native.log")
        if not d.wait_for(focused, 10):
            failures.append("the native full-screen window never had the focus")
        if not d.wait_for(lambda: watcher_items(comp, bus) is not None, 20):
            return failures + ["no tray watcher came on the bus"], work, notes

        runtime = os.path.join(work, "hud-run")
        os.makedirs(runtime, mode=0o700)
        env = dict(desk.env, HOME=home, XDG_RUNTIME_DIR=runtime)
        env.pop("XDG_CONFIG_HOME", None)
        hud = desk.spawn([session.program("brisolo-hud")], env=env, log_name="hud.log")
        desk.hud_env = env
        feed.start()

        # Above the full-screen window, drawn at the output's scale.
        best = [1.0]
        if not d.wait_for(lambda: best.__setitem__(0, crisp_now(comp, desk, reference, card, scale, "card"))
                          or best[0] <= d.MOST_RMSE, 15, 0.3):
            failures.append("the card differs from the toolkit's drawing at %g: RMSE %.4f" % (scale, best[0]))
        notes.append("card vs drawing RMSE %.4f" % best[0])
        mine = [t for t in (xw.tree_windows(comp) or []) if t[2] == hud.pid] if kind == "sway" else []
        if mine:
            failures.append("the HUD has windows in sway's tree: %s" % mine)

        # Dragged; the focus stays where it was.
        pointer = (d.VirtualPointer if kind == "sway" else d.FakePointer)(comp.env["WAYLAND_DISPLAY"], d.WIDTH,
                                                                          d.HEIGHT)
        try:
            for _ in range(3):
                pointer.move(10, 400)
                time.sleep(0.1)

            def glide(to, steps=12):
                x0, y0 = pointer.at
                for i in range(1, steps + 1):
                    pointer.move(x0 + (to[0] - x0) * i // steps, y0 + (to[1] - y0) * i // steps)
                    time.sleep(0.02)
            centre = (card[0] + w // 2, card[1] + h // 2)
            glide(centre)
            pointer.button(True)
            glide((centre[0] + d.DRAG[0], centre[1] + d.DRAG[1]))
            pointer.button(False)
            want = "{%d, %d}" % (d.ORIGIN[0] + d.DRAG[0], d.ORIGIN[1] + d.DRAG[1])
            if not d.wait_for(lambda: d.stored_settings(session, home).get("origin") == want, 5):
                failures.append("after a drag the stored corner is %s, not %s"
                                % (d.stored_settings(session, home).get("origin"), want))
            card = (card[0] + d.DRAG[0], card[1] + d.DRAG[1], w, h)
            centre = (card[0] + w // 2, card[1] + h // 2)
            pointer.move(20, 400)  # out of the screenshots' way
            r = [1.0]
            if not d.wait_for(lambda: r.__setitem__(0, crisp_now(comp, desk, reference, card, scale, "dragged"))
                              or r[0] <= d.MOST_RMSE, 5, 0.3):
                failures.append("after the drag the card is not drawn where it went (RMSE %.4f)" % r[0])

            # On another workspace, above a full-screen window opened there.
            if not comp.switch_workspace(desk):
                failures.append("could not switch workspace")
            else:
                natives.append("native-2.log")
                native_window(desk, natives[-1])
                d.wait_for(focused, 10)
                if not d.wait_for(lambda: r.__setitem__(0, crisp_now(comp, desk, reference, card, scale,
                                                                     "workspace-2")) or r[0] <= d.MOST_RMSE, 10, 0.3):
                    failures.append("on the other workspace the card is not drawn (RMSE %.4f)" % r[0])

            # The card's menu: a right click opens it, drawn by the HUD as a
            # popup of the card (no window in sway's tree), over the card at
            # the pointer; its "Lock in place" works.
            glide(centre, 4)
            before = desk.work_shot("before-menu")
            pointer.button(True, d.BTN_RIGHT)
            pointer.button(False, d.BTN_RIGHT)
            box = [None]

            def menu_drawn():
                after = desk.work_shot("menu")
                box[0] = before and after and xw.changed_box(before, after)
                return box[0] and box[0][2] > 100 * scale and box[0][3] > 100 * scale
            if not d.wait_for(menu_drawn, 5, 0.2):
                failures.append("a right click on the card opened no menu (changed: %s)" % (box[0],))
            else:
                frame = tuple(int(round(v / scale)) for v in box[0])
                notes.append("card's menu at %s (logical)" % (frame,))
                if abs(frame[0] - centre[0]) > 3 or abs(frame[1] - centre[1]) > 3:
                    failures.append("the card's menu %s is not at the pointer %s" % (frame, centre))
                # The arrow out of the menu's check box column, outside the menu.
                glide((frame[0] + frame[2] + 40, frame[1] + frame[3] + 20), 6)
                time.sleep(0.3)
                row = d.checkbox_row(desk.work_shot("menu-rows"), frame, scale)
                if not row:
                    failures.append("no check box for \u201cLock in place\u201d in the card's menu")
                else:
                    glide((frame[0] + frame[2] // 2, row), 20)
                    pointer.button(True)
                    pointer.button(False)
                    if not d.wait_for(lambda: d.stored_settings(session, home).get("locked") is True, 5):
                        failures.append("\u201cLock in place\u201d in the card's menu stored no lock")
                    # The arrow back where it was: the screen as before the menu.
                    glide(centre, 10)
                    gone = [None]
                    if not d.wait_for(lambda: gone.__setitem__(0, xw.changed_box(
                            before, desk.work_shot("menu-closed"))) or not gone[0]
                            or gone[0][2] < 20 * scale, 5, 0.2):
                        failures.append("the card's menu stayed open after its item was chosen (%s)" % (gone[0],))
                failures += submenu_choice(comp, desk, pointer, glide, centre, scale, session, home)
            # KWin 5.27 deactivates the focused window on any press on the
            # layer (noted, as the layer card's test does), and gives a
            # grabbing popup the keyboard.
            if kind == "kwin":
                notes.append("native window %s after the drag and the menu"
                             % ("still focused" if focused() else "deactivated by KWin"))
            elif not focused():
                failures.append("after a drag and the card's menu the native window has lost the focus")
            mine = [t for t in (xw.tree_windows(comp) or []) if t[2] == hud.pid] if kind == "sway" else []
            if mine:
                failures.append("the card's menu made windows in sway's tree: %s" % mine)
            pointer.move(20, 400)  # out of the screenshots' way
        finally:
            pointer.wire.sock.close()
        # The tray: the HUD's item hosted by waybar (under KWin, by the
        # session's watcher), its menu's "Lock in place" chosen.
        items = d.wait_for(lambda: watcher_items(comp, bus), 10)
        if not items:
            failures.append("the HUD's item never registered with the tray's watcher")
        else:
            service, _, path = items[0].partition("/")
            path = "/" + path
            menu_path = str(comp.bus_call(bus, service, path, PROPS, "Get", "(ss)", (ITEM, "Menu"))[0])

            def lock_entry():
                layout = comp.bus_call(bus, service, menu_path, MENU, "GetLayout", "(iias)", (0, -1, []))[1]
                return next((c for c in layout[2] if c[1].get("label") == "Lock in place"), None)
            entry = lock_entry()
            if not entry:
                failures.append("the item's menu has no \u201cLock in place\u201d")
            else:
                from gi.repository import GLib
                comp.bus_call(bus, service, menu_path, MENU, "Event", "(isvu)",
                              (entry[0], "clicked", GLib.Variant("s", ""), 0))
                # Locked from the card's menu: the tray's item unlocks it.
                want = not d.stored_settings(session, home).get("locked", False)
                if not d.wait_for(lambda: d.stored_settings(session, home).get("locked", False) is want, 5):
                    failures.append("\u201cLock in place\u201d from the tray's menu did not store locked=%s" % want)
                if not d.wait_for(lambda: (lock_entry() or [0, {}])[1].get("toggle-state") == int(want), 5):
                    failures.append("the item's menu does not show \u201cLock in place\u201d as %s" % want)

        # Nothing in the log, from the program or from Qt.
        time.sleep(0.5)
        with open(os.path.join(work, "hud.log"), errors="replace") as f:
            log = f.read()
        if log.strip():
            failures.append("the HUD's log is not empty: %r" % log[-600:])
        return failures, work, notes
    finally:
        end_row(feed, desk, comp)


# Set in the mount namespace whose X11 socket folder is the row's own.
PRIVATE_SOCKETS = "BRISOLO_TEST_OWN_X11_SOCKETS"


def own_x11_sockets(build, row):
    """Runs `row` with an X11 socket folder of its own. The folder is one for
    the machine: once the row's Xwayland ended, another test's X server may
    take its display number there (seen: the HUD started again on it, and
    ran on), where in a session nothing takes it. The test's own network
    namespace already keeps the abstract sockets apart."""
    script = "mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec \"$@\""
    return subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
                           sys.executable, os.path.abspath(__file__), build, row],
                          env=dict(os.environ, **{PRIVATE_SOCKETS: "1"})).returncode


# Each row: what it checks, given its scale, the session and its work folder,
# and its title.
ROWS = {"sway-ends": (lambda s, e, w: ends("sway", s, e, w), "sway, XWayland ended, at scale %s"),
        "kwin-ends": (lambda s, e, w: ends("kwin", s, e, w), "KWin, XWayland ended, at scale %s"),
        "without": (lambda s, e, w: without("sway", s, e, w), "sway without XWayland, at scale %s"),
        "kwin-without": (lambda s, e, w: without("kwin", s, e, w), "KWin without XWayland, at scale %s"),
        "layer-lost": (layer_lost, "sway without XWayland, the card's connection cut, at %s"),
        "sway-gone": (lambda s, e, w: compositor_gone(e, w), "sway ended under the HUD%.0s")}
DEFAULT = ["sway-ends:1", "kwin-ends:1", "without:2", "kwin-without:1.5", "layer-lost:1", "sway-gone"]


def end_row(feed, desk, comp):
    """The ride, the clients and the compositor of a row, ended."""
    feed.end()
    if desk:
        desk.close()
    comp.stop()


def case(name):
    kind, _, scale = name.partition(":")
    if kind not in ROWS:
        return None
    check, title = ROWS[kind]

    def body(row):
        failures, _, notes = check(float(scale or 1), row.session, row.work)
        row.fail(*failures)
        row.note(*notes)
    return d.Case(title % (scale or 1), body)


def main(argv):
    """The rows through the runner; the one that ends sway first, in an X11
    socket folder of its own (own_x11_sockets), as a run of its own."""
    names = argv[1:] or DEFAULT
    status = 0
    if argv and "sway-gone" in names and not os.environ.get(PRIVATE_SOCKETS):
        status = own_x11_sockets(argv[0], "sway-gone")
        names = [n for n in names if n != "sway-gone"]
        if not names:
            return status
    ran = d.main(__doc__, case, DEFAULT, "xwayland", TOOLS, argv=argv[:1] + names)
    return ran or status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
