"""The desktop checks every test desktop gets (check), as steps."""

import os
import time

from .busnames import owned
from .clients import Desk
from .image import card_lightness, cover_colours, native_bg, white
from .native import open_native
from .pointers import BTN_RIGHT, glide, own_pointer
from .screen import HEIGHT, WIDTH
from .session import port_lock
from .waiting import wait_for


def card_on_top(desk, name, cover_ok):
    """True when a screenshot shows the card over whatever covers the screen;
    cover_ok(rgb) says the covering window is really there, in every spot."""
    last = None
    end = time.monotonic() + 5
    # Three looks at least: a screenshot of headless GNOME at 2560x1600, drawn
    # in software, took 2-5 s on a busy machine, and the first one after a
    # window went full-screen mostly still showed it as it was.
    looks = 0
    while time.monotonic() < end or looks < 3:
        looks += 1
        hud = desk.hud_panel()
        path = desk.shot(name)
        if hud and path:
            rgb = cover_colours(path)
            last = (card_lightness(desk.session, path, hud["frame"]), rgb, path)
            if all(c and cover_ok(c) for c in rgb) and last[0] < 100:
                return True, last
        time.sleep(0.2)
    return False, last


def seen_text(seen):
    if not seen:
        return "no screenshot with the HUD on it"
    return "card lightness %d, covering spots %s" % (
        seen[0], " ".join("(%s)" % ",".join("%d" % v for v in c) if c else "(none)" for c in seen[1]))


def status_item_host(comp, desk):
    """Where the status item can show here: the program picks an XEmbed tray
    or a StatusNotifierItem watcher on the session bus."""
    hosts = []
    if desk.window_of_kind("tray"):
        hosts.append("embedded in an XEmbed tray")
    bus = "DBUS_SESSION_BUS_ADDRESS" in comp.env
    if bus:
        if owned(comp, comp.gio_bus(), "org.kde.StatusNotifierWatcher"):
            hosts.append("a StatusNotifierItem watcher is on the session bus")
    if hosts:
        return ", ".join(hosts)
    return "no host (no XEmbed tray, %s)" % ("no StatusNotifierItem watcher" if bus else "no session bus")


def compositor_pointer(desk, comp, target, focus_check):
    """The drag and the right click again, through the compositor's own pointer
    (a wlr virtual pointer device) rather than XTEST, so the compositor decides
    which surface gets them: over target full-screen, then tiled. The pointer
    comes from the window beneath, gliding as a hand moves it: a press right
    after a single motion that jumps onto any X11 window is lost on sway (seen
    with xev too: only the release arrives)."""
    try:
        vp = own_pointer(comp, WIDTH, HEIGHT)
    except (OSError, RuntimeError) as e:
        return "sway's own pointer: none (%s)" % e

    def drag():
        vp.move(10, 10)
        time.sleep(0.3)
        x, y, w, h = desk.hud_panel()["frame"]
        centre = (x + w // 2, y + h // 2)
        glide(vp, centre, 20)
        time.sleep(0.2)
        vp.button(True)
        glide(vp, (centre[0] - 120, centre[1] - 80), 10)
        vp.button(False)
        if wait_for(lambda: (desk.hud_panel() or {}).get("frame", (0, 0))[:2] == (x - 120, y - 80), 3):
            return "yes"
        return "**no** (%s -> %s)" % ((x, y), (desk.hud_panel() or {}).get("frame", ())[:2])

    found = []
    try:
        for under in ("full-screen", "tiled"):
            if under == "tiled":
                desk.run(["wmctrl", "-i", "-r", str(target), "-b", "remove,fullscreen"])
                wait_for(lambda: "FULLSCREEN" not in desk.run(["xprop", "-id", str(target), "_NET_WM_STATE"]), 5)
                time.sleep(0.5)
            dragged = drag()
            focus_check("sway pointer drag over the %s xterm" % under, target)
            x, y, w, h = desk.hud_panel()["frame"]
            glide(vp, (x + w // 2, y + h // 2), 5)
            vp.button(True, BTN_RIGHT)
            vp.button(False, BTN_RIGHT)
            menu = "yes" if wait_for(desk.popup_menu, 3) else "**no**"
            desk.shot("own-pointer-" + under)
            focus_check("sway pointer menu over the %s xterm" % under, target)
            desk.run(["xdotool", "key", "Escape"])
            wait_for(lambda: desk.popup_menu() is None, 3)
            found.append("over the %s xterm: drag %s, menu %s" % (under, dragged, menu))
    finally:
        vp.wire.sock.close()
    return "sway's own pointer (a wlr virtual pointer device), coming from the window beneath: " + "; ".join(found)


def native_above(desk, row, app, focus_check):
    """The card above a native Wayland full-screen window focused after it."""
    notes = row["notes"]
    native = open_native(desk)
    ok, seen = card_on_top(desk, "above-native-fullscreen", native_bg)
    if not ok and seen and not any(c and native_bg(c) for c in seen[1]):
        # Not on screen at all: some compositors keep the earlier
        # full-screen X11 window above it. With the xterm no longer
        # full-screen, the native window is the one to beat.
        notes.append("the native full-screen window opened under the full-screen xterm%s" % (
            ", though focused (no X11 window active)" if desk.active_window() == 0 else ""))
        desk.run(["wmctrl", "-i", "-r", str(app), "-b", "remove,fullscreen"])
        ok, seen = card_on_top(desk, "above-native-fullscreen", native_bg)
    row["native"] = "yes" if ok else "**no**"
    if not ok:
        notes.append("above the native window: " + seen_text(seen))
    focus_check("native window focused", None)
    native.terminate()
    native.wait(5)
    desk.run(["xdotool", "windowactivate", "--sync", str(app)])


class Run:
    """One check() row under way: the desktop, its clients, the xterm the
    steps cover the screen with, and the focus every step checks."""

    def __init__(self, comp, work, session):
        self.comp = comp
        self.work = work
        self.session = session
        # "-": not reached; the notes say why.
        self.row = dict(above="-", native="-", workspace="-", focus="-", drag="-", menu="-", notes=[], faults=[])
        self.notes = self.row["notes"]
        self.desk = Desk(comp, work, session)
        self.app = 0
        self.focus_seen = []

    def focus_check(self, where, expected):
        desk = self.desk
        active = desk.active_window()
        focused = desk.focus_window()
        huds = {w["id"] for w in desk.hud_windows()}
        if active in huds or focused in huds:
            self.focus_seen.append("%s: the HUD took it" % where)
        elif expected is not None and active != expected:
            self.focus_seen.append("%s: active window changed to %#x" % (where, active))

    def first_xterm(self):
        """The xterm the steps make full-screen, active; false if it is not."""
        desk = self.desk
        self.comp.prepare(desk)
        self.app = desk.white_xterm("100x30+40+60")
        if not self.app or not wait_for(lambda: desk.active_window() == self.app, 10):
            self.notes.append("the first xterm (%#x) did not become active (active: %#x)"
                              % (self.app, desk.active_window()))
            desk.shot("first-xterm")
            return False
        return True

    def hud_env(self):
        hud_env = dict(self.desk.env)
        config = os.path.join(self.work, "config")
        hud_runtime = os.path.join(self.work, "hud-run")
        os.makedirs(hud_runtime, mode=0o700)
        # As in a session of this kind: under Wayland the program picks XWayland itself.
        hud_env.update(XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=hud_runtime, XDG_SESSION_TYPE=self.comp.session_type)
        hud_env.pop("QT_QPA_PLATFORM", None)
        return hud_env

    def start_hud(self, hud_env):
        """The HUD and the ride; true once the card shows."""
        desk, session = self.desk, self.session
        if not wait_for(session.port_free, 30):
            self.notes.append("port %d stayed busy" % session.fact("port"))
            return False
        # These rows are about the X11 window through XWayland; where the
        # desktop offers the card nothing else (GNOME Shell, with no overlay
        # layer), the program must choose it by itself.
        if self.comp.x11_card_asked:
            hud_env["BRISOLO_HUD_CARD"] = "x11"
        desk.spawn([session.program("brisolo-hud")], env=hud_env, log_name="hud.log")
        desk.spawn([session.program("brisolo-sim"), "--rate", "2"], log_name="sim.log")
        panel = wait_for(desk.hud_panel, 15)
        if not panel:
            self.notes.append("the HUD did not show")
            return False
        if not panel["override"]:
            self.row["faults"].append("the HUD is not override-redirect")
        self.row["focus"] = "never taken"
        self.focus_check("on show", self.app)
        self.notes.append("status item: " + status_item_host(self.comp, desk))
        return True

    def above_full_screen(self):
        """A full-screen window activated after the HUD stays under it."""
        desk = self.desk
        if not desk.fullscreen(self.app):
            self.notes.append("the xterm did not go full-screen")
        ok, seen = card_on_top(desk, "above-fullscreen", white)
        self.row["above"] = "yes" if ok else "**no**"
        if not ok:
            self.notes.append("above full-screen: " + seen_text(seen))
        self.focus_check("full-screen", self.app)

    def drag(self):
        """A click and a drag leave the focus where it was; the drag moves
        the HUD by the pointer's delta."""
        desk, app = self.desk, self.app
        panel = desk.hud_panel()
        x, y, w, h = panel["frame"]
        gx, gy = x + w // 2, y + h // 2
        desk.run(["xdotool", "mousemove", str(gx), str(gy), "click", "1"])
        time.sleep(0.3)
        self.focus_check("click", app)
        dx, dy = -240, -160
        desk.run(["xdotool", "mousemove", str(gx), str(gy), "mousedown", "1",
                  "mousemove", str(gx - 10), str(gy - 5), "mousemove", str(gx + dx // 2), str(gy + dy // 2),
                  "mousemove", str(gx + dx), str(gy + dy), "mouseup", "1"])
        moved = wait_for(lambda: (desk.hud_panel() or {}).get("frame", (0, 0))[:2] == (x + dx, y + dy), 5)
        self.row["drag"] = "yes" if moved else "**no**"
        if not moved:
            self.notes.append("drag: %s -> %s" % ((x, y), (desk.hud_panel() or {}).get("frame")))
        self.focus_check("drag", app)

    def menu(self):
        """A right click opens the menu, still without taking the focus."""
        desk = self.desk
        panel = desk.hud_panel()
        x, y, w, h = panel["frame"]
        desk.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "3"])
        menu = wait_for(desk.popup_menu, 5)
        self.row["menu"] = "yes" if menu else "**no**"
        if menu:
            desk.shot("menu")
        self.focus_check("menu open", self.app)
        desk.run(["xdotool", "key", "Escape"])
        if menu and not wait_for(lambda: desk.popup_menu() is None, 5):
            self.notes.append("the menu stayed open after Escape")

    def native_window_above(self):
        """A native Wayland full-screen window, focused after the HUD."""
        if not self.comp.native_window:
            self.row["native"] = "n/a"
        else:
            native_above(self.desk, self.row, self.app, self.focus_check)

    def every_workspace(self):
        """On another workspace, over a window focused there; the window the
        later steps run over."""
        desk, row, notes = self.desk, self.row, self.notes
        if self.comp.workspaces == "n/a":
            row["workspace"] = "n/a"
            return self.app
        if not self.comp.switch_workspace(desk):
            row["workspace"] = "**no**"
            notes.append("could not switch workspace")
            return self.app
        other = desk.white_xterm("100x30+40+60")
        if other and desk.fullscreen(other):
            ok, seen = card_on_top(desk, "other-workspace", white)
            row["workspace"] = "yes" if ok else "**no**"
            if not ok:
                notes.append("other workspace: " + seen_text(seen))
            self.focus_check("other workspace", other)
        else:
            row["workspace"] = "**no**"
            notes.append("no full-screen xterm on the second workspace")
        return other

    def own_pointer(self, target):
        """The drag and the menu again through the compositor's own pointer,
        where it has one the tests can drive."""
        if self.comp.pointer == "compositor":
            self.notes.append(compositor_pointer(self.desk, self.comp, target, self.focus_check))

    def hud_said(self):
        """Nothing on the HUD's standard error."""
        with open(os.path.join(self.work, "hud.log"), errors="replace") as f:
            err = [line for line in f.read().splitlines() if line.strip()]
        if err:
            self.row["faults"].append("the HUD said: " + " / ".join(err[:3]))

    def focus_verdict(self):
        if self.focus_seen and self.row["focus"] != "-":
            self.row["focus"] = "**taken**"
            self.notes.extend(self.focus_seen)


def check(comp, work, session):
    """One table row: each column's verdict and notes. The backend's traits
    (Compositor) say which steps apply and how."""
    run = Run(comp, work, session)
    try:
        if not run.first_xterm():
            return run.row
        hud_env = run.hud_env()
        with port_lock() as waited:
            if waited > 2:
                run.notes.append("waited %d s for the port lock" % waited)
            try:
                if not run.start_hud(hud_env):
                    return run.row
                run.above_full_screen()
                run.drag()
                run.menu()
                run.native_window_above()
                run.own_pointer(run.every_workspace())
            finally:
                # The HUD goes before the port is free for others.
                run.desk.close()
        run.hud_said()
        run.focus_verdict()
        return run.row
    finally:
        run.desk.close()
