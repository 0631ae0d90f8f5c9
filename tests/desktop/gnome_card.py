#!/usr/bin/python3
"""The card under headless GNOME Shell, where it is an X11 window through
XWayland (GNOME has no overlay layer), with GNOME's settings daemon setting
Xft.dpi as in a session: at scale 1, at 2, and at 1.5 with XWayland's native
scaling. Qt draws the card at the X root's scale, full size, and GNOME shows
the toolkit's drawing at that scale, reduced as it reduces X11 windows (at
1.5 the X root is at 2: ×0.75). Then, on the same desktop, the X11 checks of
desk.check: above a focused full-screen X11 window and a native one, on every
workspace, the focus never taken, a drag, the menu. The key row: the key
that shows or hides the card, asked of GNOME's portal, answered in GNOME's
dialog and pressed.

  gnome_card.py BUILD_DIR [1 2 1.5 key]

Run as root. GNOME Shell 48 or newer: fractional scales need XWayland's native
scaling, which older GNOME lacks (Debian 12 has 43); there it exits 77,
skipped. Where the release offers 48 or newer and it is not installed, that is
a failure (scripts/setup.sh --tests installs it). Exit status 0 when every
row passes; each failure is printed with what was seen, and its work folder
kept."""

import fcntl
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
import layer_card as lc  # noqa: E402
import portal_shortcut as ps  # noqa: E402
import tools  # noqa: E402

SKIP = 77
OLDEST = 48
# RMSE (0..1) between the card on screen and the toolkit's drawing at the
# scale Qt drew at, scaled as GNOME scales it. Measured at 1, 2 and 1.5: GNOME
# 48 0.0059, 0.0040, 0.0036; GNOME 51 0.0068, 0.0046, 0.0037. At 1.5 the
# drawing at 2 unscaled is 0.026 from what GNOME shows. (The card's corner,
# layer_card.ORIGIN, puts it on whole pixels at 1.5 too.)
MOST_RMSE = 0.012


def offered_version():
    """The major version of GNOME Shell this release's package lists offer, as setup reads them."""
    m = re.match(r"(?:\d+:)?(\d+)\.", d.offered("gnome-shell") or "")
    return int(m.group(1)) if m else None


def resized(image, size, out):
    """The picture at size (w, h) as a texture sampled bilinearly at each
    output pixel's centre: how GNOME scales a window's pixels and its own
    framebuffer. Measured: GNOME 48's screenshot of the card at 1.5 is within
    RMSE 0.005 of the drawing at 2 reduced ×0.75 and enlarged ×4/3 this way;
    the drawing at 2 unchanged is 0.026 from it."""
    subprocess.run(["convert", image, "-alpha", "off", "-virtual-pixel", "edge", "-filter", "Point", "-interpolate",
                    "Bilinear", "-distort", "Resize", "%dx%d!" % size, out], check=True)
    return out


def shot(comp, work, name):
    path = os.path.join(work, name + ".png")
    return path if comp.native_screenshot(path) and os.path.exists(path) else None


def image_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def crisp(comp, session, work):
    """The card over a native full-screen window, against the drawing."""
    failures, notes = [], []
    desk = d.Desk(comp, work, session)
    feed = lc.Feed(session.fact("port"))
    lock = open(d.PORT_LOCK, "w")
    try:
        comp.prepare(desk)
        home = lc.hud_home(session, work)
        native_env = dict(desk.env, GDK_BACKEND="wayland", NO_AT_BRIDGE="1")
        native_env.pop("DISPLAY", None)
        desk.spawn(["/usr/bin/python3", "-c", d.NATIVE_WINDOW], env=native_env, log_name="native.log")

        def native_shown():
            path = lc.shot(comp, desk, "native")
            return path and all(c and d.native_bg(c) for c in d.cover_colours(path))
        if not d.wait_for(native_shown, 10, 0.3):
            failures.append("the native full-screen window did not cover the screen")

        fcntl.flock(lock, fcntl.LOCK_EX)
        if not d.wait_for(session.port_free, 30):
            return failures + ["port %d stayed busy" % session.fact("port")], notes
        lc.start_hud(desk, session, work, home)
        feed.start()
        if not d.wait_for(desk.hud_panel, 15):
            return failures + ["the HUD did not show"], notes

        logical = lc.draw_reference(session, work, 1, d.NATIVE_BG, os.path.join(work, "logical.png"))
        x_scale = comp.x_root[0] / d.WIDTH
        notes.append("Xft.dpi %d, X root %dx%d" % (comp.xft_dpi, *comp.x_root))
        if abs(x_scale - comp.x11_scale) > 0.01:
            failures.append("the X root is at %g, not %g: X11 windows are not drawn at the scale a session "
                            "at %g draws them" % (x_scale, comp.x11_scale, comp.scale))
        # Full size: the window is the card at the X root's scale.
        x, y, w, h = desk.hud_panel()["frame"]
        drawn = w / logical[0]
        if abs(drawn - x_scale) > 0.01 or abs(h / logical[1] - x_scale) > 0.01:
            failures.append("the card's window is %dx%d on an X root at %g: %dx%d is its size there"
                            % (w, h, x_scale, logical[0] * x_scale, logical[1] * x_scale))
        drawing = os.path.join(work, "drawing.png")
        lc.draw_reference(session, work, drawn, d.NATIVE_BG, drawing)
        # On the monitor: the X11 window's pixels scaled by scale / X root's
        # scale; in the screenshot, that at the screenshot's scale.
        shown = comp.scale / x_scale
        first = shot(comp, work, "first")
        shot_scale = image_size(first)[0] / d.WIDTH if first else comp.scale
        expected = drawing
        if abs(shown - 1) > 1e-6:
            expected = resized(drawing, (round(w * shown), round(h * shown)), os.path.join(work, "on-monitor.png"))
        if abs(shot_scale - comp.scale) > 1e-6:
            expected = resized(expected, (round(w * shot_scale / x_scale), round(h * shot_scale / x_scale)),
                               os.path.join(work, "in-screenshot.png"))
        best = [1.0, None]

        def looks_drawn():
            path = shot(comp, work, "card")
            if not path:
                return False
            cropped = lc.crop(path, (x, y, w, h), shot_scale / x_scale, os.path.join(work, "card-crop.png"))
            best[:] = [lc.rmse(expected, cropped), path]
            return best[0] <= MOST_RMSE
        how = "the toolkit's drawing at %g" % drawn
        if abs(shown - 1) > 1e-6:
            how += ", shown \u00d7%g" % shown
        if abs(shot_scale - comp.scale) > 1e-6:
            how += " (the screenshot at %g)" % shot_scale
        if not d.wait_for(looks_drawn, 15, 0.5):
            failures.append("the card on screen differs from %s: RMSE %.4f (at most %.3f; %s)"
                            % (how, best[0], MOST_RMSE, best[1]))
        notes.append("%s: RMSE %.4f" % (how, best[0]))
        return failures, notes
    finally:
        feed.stop.set()
        desk.close()
        fcntl.flock(lock, fcntl.LOCK_UN)
        lock.close()


def row(scale, session):
    failures, notes = [], []
    work = tempfile.mkdtemp(prefix="brisolo-gnome-%g-" % scale)
    comp = d.GnomeShell(work, scale)
    try:
        if not comp.start():
            return ["GNOME Shell did not start at %g: %s" % (scale, comp.tail())], work, notes
        failures, notes = crisp(comp, session, work)
        checks = os.path.join(work, "checks")
        os.makedirs(checks)
        failures += d.row_failures(d.check(comp, checks, session))
        return failures, work, notes
    finally:
        comp.stop()


# X key syms the keys are pressed with.
XK_SUPER_L, XK_SHIFT_L, XK_ALT_L, XK_H, XK_A = 0xffeb, 0xffe1, 0xffe9, 0x68, 0x61
SETTINGS_APP = "org.gnome.Settings"
# What the key's row drives besides GNOME Shell; a missing one is a failure.
KEY_TOOLS = ("/usr/libexec/xdg-desktop-portal", "/usr/share/xdg-desktop-portal/portals/gnome.portal",
             "/usr/libexec/gnome-control-center-global-shortcuts-provider", "dbus-monitor")


def seat_has_keyboard(comp):
    """Whether the shell's seat tells Wayland clients it has a keyboard."""
    wire = d.WireClient(comp.env["WAYLAND_DISPLAY"])
    try:
        seat = wire.bind("wl_seat", 1)
        caps = [struct.unpack("<I", body)[0] for obj, op, body in wire.roundtrip() if obj == seat and op == 0]
        return bool(caps and caps[-1] & 2)  # wl_seat.capabilities: keyboard
    finally:
        wire.sock.close()


class RemoteKeyboard:
    """Keys through mutter's own remote-desktop interface: a session of it
    presses key syms as a keyboard of the seat."""

    def __init__(self, comp):
        self.comp = comp
        (self.path,) = comp.bus_call(comp.bus, "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                                     "org.gnome.Mutter.RemoteDesktop", "CreateSession")
        self.call("Start")

    def call(self, method, sig=None, args=None):
        return self.comp.bus_call(self.comp.bus, "org.gnome.Mutter.RemoteDesktop", self.path,
                                  "org.gnome.Mutter.RemoteDesktop.Session", method, sig, args)

    def chord(self, *keysyms):
        for k in keysyms:
            self.call("NotifyKeyboardKeysym", "(ub)", (k, True))
        for k in reversed(keysyms):
            self.call("NotifyKeyboardKeysym", "(ub)", (k, False))

    def ready(self):
        """Whether the seat has the keyboard. Headless, it has none until the
        session's first key: keys then reach only windows made after the seat
        announced it (seen: a dialog already up lost its first keys)."""
        self.chord(XK_SHIFT_L)
        return d.wait_for(lambda: seat_has_keyboard(self.comp), 5, 0.1)

    def close(self):
        try:
            self.call("Stop")
        except Exception:  # noqa: BLE001 - the shell may be gone first
            pass


def key_row(session):
    """The key from GNOME's portal, as a rider gets it: xdg-desktop-portal and
    GNOME's backend on the shell's session bus, the HUD's desktop entry
    installed. The HUD binds its shortcut; GNOME asks the rider in a dialog of
    GNOME Settings' (its global shortcuts provider), whose Add is pressed
    (Alt+A) once the shell lists the dialog with the keyboard; then
    Super+Shift+H, pressed through mutter's remote desktop, hides the card
    (its X11 window unmapped) and a second press shows it."""
    failures, notes = [], []
    work = tempfile.mkdtemp(prefix="brisolo-gnome-key-")
    comp = d.GnomeShell(work, 1, introspect=True)
    feed = lc.Feed(session.fact("port"))
    desk = keyboard = monitor = None
    lock = open(d.PORT_LOCK, "w")
    try:
        if not comp.start():
            return ["GNOME Shell did not start: %s" % comp.tail()], work, notes
        desk = d.Desk(comp, work, session)
        comp.prepare(desk)
        if not d.wait_for(lambda: comp.windows() is not None, 20):
            return ["GNOME Shell never listed its windows (its unsafe mode: the tests' extension)"], work, notes
        monitor, trouble = ps.start_portal(comp, work, session, "GNOME")
        if trouble:
            return [trouble], work, notes
        log = os.path.join(work, "calls.log")
        keyboard = RemoteKeyboard(comp)
        if not keyboard.ready():
            return ["the seat never had a keyboard after a key of mutter's remote desktop"], work, notes
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not d.wait_for(session.port_free, 30):
            return ["port %d stayed busy" % session.fact("port")], work, notes
        home = lc.hud_home(session, work)
        runtime = os.path.join(work, "hud-run")
        os.makedirs(runtime, mode=0o700)
        desk.spawn([session.program("brisolo-hud")], env=ps.hud_env(desk, home, runtime, "GNOME"),
                   log_name="hud.log")
        feed.start()
        if not d.wait_for(desk.hud_panel, 15):
            return ["the HUD did not show"], work, notes
        dialog = [None]

        def asked():
            dialog[0] = next((w for w in comp.windows() or []
                              if (w.get("wm-class") or "").startswith(SETTINGS_APP)), None)
            return dialog[0]
        if not d.wait_for(asked, 30, 0.3):
            return ["no dialog of GNOME Settings asked for the key (windows: %s)" % comp.windows()], work, notes
        lc.shot(comp, desk, "dialog")
        title = dialog[0].get("title")
        if not d.wait_for(lambda: asked() and dialog[0].get("has-focus"), 10, 0.2):
            return ["GNOME Settings' dialog \"%s\" never had the keyboard (windows: %s)"
                    % (title, comp.windows())], work, notes
        notes.append("GNOME Settings asked in \"%s\"" % title)
        # Its "_Add" button, by its mnemonic.
        keyboard.chord(XK_ALT_L, XK_A)

        def bound():
            # The portal's answer to the bind: the one that gives the trigger.
            for message in re.split(r"\n(?=\S)", ps.read(log)):
                m = re.match(r"signal .*member=Response\n\s+uint32 (\d+)\n", message)
                t = re.search(r'string "trigger_description"\s+variant\s+string "([^"]*)"', message)
                if m and t:
                    return int(m.group(1)), t.group(1)
            return None
        if not d.wait_for(bound, 10, 0.2):
            lc.shot(comp, desk, "after-add")
            return ["Alt+A on GNOME Settings' dialog bound no key (windows: %s; calls: %s)"
                    % (comp.windows(), ps.read(log)[-3000:])], work, notes
        code, trigger = bound()
        notes.append("the key GNOME gave: %s (answer %d)" % (trigger, code))
        if asked():
            failures.append("GNOME Settings' dialog stayed after Alt+A")
        keyboard.chord(XK_SUPER_L, XK_SHIFT_L, XK_H)
        if not d.wait_for(lambda: not desk.hud_panel(), 5, 0.1):
            return failures + ["Super+Shift+H did not hide the card"], work, notes
        keyboard.chord(XK_SUPER_L, XK_SHIFT_L, XK_H)
        if not d.wait_for(desk.hud_panel, 5, 0.1):
            return failures + ["Super+Shift+H a second time did not show the card"], work, notes
        # GNOME 48's portal answers the bind that worked with 2, "other
        # error" (in every run seen), with the key in its results: the key
        # worked, so the HUD has nothing to say, whatever the answer's code.
        said = ps.read(os.path.join(work, "hud.log")).strip()
        if said:
            failures.append("the HUD said: %s (with the answer %d)" % (said.replace("\n", " | "), code))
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
        fcntl.flock(lock, fcntl.LOCK_UN)
        lock.close()


def main(argv):
    d.end_cleanly_on_term()
    if len(argv) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    version = d.GnomeShell.version()
    if version is None:
        offered = offered_version()
        if offered is not None and offered >= OLDEST:
            print("FAIL gnome-shell is not installed, and this release offers GNOME %d: "
                  "scripts/setup.sh --tests installs it" % offered)
            return 1
        print("skipped: this release's GNOME Shell (%s) is older than %d: no XWayland native scaling"
              % (offered or "none", OLDEST))
        return SKIP
    if version < OLDEST:
        print("skipped: GNOME %d has no XWayland native scaling" % version)
        return SKIP
    session = d.Session(os.path.abspath(argv[0]))
    os.makedirs(session.shots, exist_ok=True)
    rows = argv[1:] or ["1", "2", "1.5", "key"]
    missing = tools.missing(KEY_TOOLS) if "key" in rows else ""
    if missing:
        print("FAIL " + missing)
        return 1
    failed = False
    for name in rows:
        t0 = time.monotonic()
        if name == "key":
            failures, work, notes = key_row(session)
            title = "GNOME %d: the key from the portal" % version
        else:
            scale = float(name)
            scale = int(scale) if scale == int(scale) else scale
            failures, work, notes = row(scale, session)
            title = "GNOME %d at scale %g" % (version, scale)
        failed |= d.report_row(title, time.monotonic() - t0, failures, work, notes)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
