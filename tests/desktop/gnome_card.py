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

import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402

OLDEST = 48
# RMSE (0..1) between the card on screen and the toolkit's drawing at the
# scale Qt drew at, scaled as GNOME scales it. Measured at 1, 2 and 1.5: GNOME
# 48 0.0059, 0.0040, 0.0036; GNOME 51 0.0068, 0.0046, 0.0037. At 1.5 the
# drawing at 2 unscaled is 0.026 from what GNOME shows. (The card's corner,
# desk.ORIGIN, puts it on whole pixels at 1.5 too.)
MOST_RMSE = 0.012


def offered_version():
    """The major version of GNOME Shell this release's package lists offer, as setup reads them."""
    m = re.match(r"(?:\d+:)?(\d+)\.", d.offered("gnome-shell") or "")
    return int(m.group(1)) if m else None


def crisp(comp, row):
    """The card over a native full-screen window, against the drawing."""
    session, work = row.session, row.work
    with row.stage():
        # Held until the HUD has gone.
        if not row.hold_port():
            return
        desk = d.Desk(comp, work, session)
        row.later(desk.close)
        comp.prepare(desk)
        home = d.hud_home(session, work)
        d.open_native(desk)

        def shot(name):
            return desk.work_shot(name, comp.native_screenshot)

        def native_shown():
            path = desk.work_shot("native")
            return path and all(c and d.native_bg(c) for c in d.cover_colours(path))
        if not d.wait_for(native_shown, 10, 0.3):
            row.fail("the native full-screen window did not cover the screen")

        feed = d.ride(row)
        d.start_hud(desk, d.hud_env(desk, home))
        feed.start()
        if not d.wait_for(desk.hud_panel, 15):
            return row.fail("the HUD did not show")

        logical = d.draw_reference(session, work, 1, d.NATIVE_BG, os.path.join(work, "logical.png"))
        x_scale = comp.x_root[0] / d.WIDTH
        row.note("Xft.dpi %d, X root %dx%d" % (comp.xft_dpi, *comp.x_root))
        if abs(x_scale - comp.x11_scale) > 0.01:
            row.fail("the X root is at %g, not %g: X11 windows are not drawn at the scale a session "
                     "at %g draws them" % (x_scale, comp.x11_scale, comp.scale))
        # Full size: the window is the card at the X root's scale.
        x, y, w, h = desk.hud_panel()["frame"]
        drawn = w / logical[0]
        if abs(drawn - x_scale) > 0.01 or abs(h / logical[1] - x_scale) > 0.01:
            row.fail("the card's window is %dx%d on an X root at %g: %dx%d is its size there"
                     % (w, h, x_scale, logical[0] * x_scale, logical[1] * x_scale))
        drawing = os.path.join(work, "drawing.png")
        d.draw_reference(session, work, drawn, d.NATIVE_BG, drawing)
        # On the monitor: the X11 window's pixels scaled by scale / X root's
        # scale; in the screenshot, that at the screenshot's scale.
        shown = comp.scale / x_scale
        first = shot("first")
        shot_scale = d.image_size(first)[0] / d.WIDTH if first else comp.scale
        expected = drawing
        if abs(shown - 1) > 1e-6:
            expected = d.resized(drawing, (round(w * shown), round(h * shown)), os.path.join(work, "on-monitor.png"))
        if abs(shot_scale - comp.scale) > 1e-6:
            expected = d.resized(expected, (round(w * shot_scale / x_scale), round(h * shot_scale / x_scale)),
                                 os.path.join(work, "in-screenshot.png"))
        best = [1.0, None]

        def looks_drawn():
            path = shot("card")
            if not path:
                return False
            cropped = d.crop(path, (x, y, w, h), shot_scale / x_scale, os.path.join(work, "card-crop.png"))
            best[:] = [d.rmse(expected, cropped), path]
            return best[0] <= MOST_RMSE
        how = "the toolkit's drawing at %g" % drawn
        if abs(shown - 1) > 1e-6:
            how += ", shown \u00d7%g" % shown
        if abs(shot_scale - comp.scale) > 1e-6:
            how += " (the screenshot at %g)" % shot_scale
        if not d.wait_for(looks_drawn, 15, 0.5):
            row.fail("the card on screen differs from %s: RMSE %.4f (at most %.3f; %s)"
                     % (how, best[0], MOST_RMSE, best[1]))
        row.note("%s: RMSE %.4f" % (how, best[0]))


def scale_row(scale):
    def body(row):
        comp = d.GnomeShell(row.work, scale)
        row.later(comp.stop)
        if not comp.start():
            return row.fail("GNOME Shell did not start at %g: %s" % (scale, comp.tail()))
        crisp(comp, row)
        checks = os.path.join(row.work, "checks")
        os.makedirs(checks)
        row.fail(*d.row_failures(d.check(comp, checks, row.session)))
    return body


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


def key_row(row):
    """The key from GNOME's portal, as a rider gets it: xdg-desktop-portal and
    GNOME's backend on the shell's session bus, the HUD's desktop entry
    installed. The HUD binds its shortcut; GNOME asks the rider in a dialog of
    GNOME Settings' (its global shortcuts provider), whose Add is pressed
    (Alt+A) once the shell lists the dialog with the keyboard; then
    Super+Shift+H, pressed through mutter's remote desktop, hides the card
    (its X11 window unmapped) and a second press shows it."""
    session, work = row.session, row.work
    # Held until everything has gone.
    if not row.hold_port():
        return
    comp = d.GnomeShell(work, 1, introspect=True)
    row.later(comp.stop)
    if not comp.start():
        return row.fail("GNOME Shell did not start: %s" % comp.tail())
    desk = d.Desk(comp, work, session)
    row.later(desk.close)
    comp.prepare(desk)
    if not d.wait_for(lambda: comp.windows() is not None, 20):
        return row.fail("GNOME Shell never listed its windows (its unsafe mode: the tests' extension)")
    trouble = d.start_portal(comp, row, "GNOME")
    if trouble:
        return row.fail(trouble)
    log = os.path.join(work, "calls.log")
    keyboard = RemoteKeyboard(comp)
    row.later(keyboard.close)
    if not keyboard.ready():
        return row.fail("the seat never had a keyboard after a key of mutter's remote desktop")
    feed = d.ride(row)
    home = d.hud_home(session, work)
    d.start_hud(desk, d.hud_env(desk, home, bus=None, XDG_CURRENT_DESKTOP="GNOME"))
    feed.start()
    if not d.wait_for(desk.hud_panel, 15):
        return row.fail("the HUD did not show")
    dialog = [None]

    def asked():
        dialog[0] = next((w for w in comp.windows() or []
                          if (w.get("wm-class") or "").startswith(SETTINGS_APP)), None)
        return dialog[0]
    if not d.wait_for(asked, 30, 0.3):
        return row.fail("no dialog of GNOME Settings asked for the key (windows: %s)" % comp.windows())
    desk.work_shot("dialog")
    title = dialog[0].get("title")
    if not d.wait_for(lambda: asked() and dialog[0].get("has-focus"), 10, 0.2):
        return row.fail("GNOME Settings' dialog \"%s\" never had the keyboard (windows: %s)"
                        % (title, comp.windows()))
    row.note("GNOME Settings asked in \"%s\"" % title)
    # Its "_Add" button, by its mnemonic.
    keyboard.chord(XK_ALT_L, XK_A)

    def bound():
        # The portal's answer to the bind: the one that gives the trigger.
        for message in re.split(r"\n(?=\S)", d.read(log)):
            m = re.match(r"signal .*member=Response\n\s+uint32 (\d+)\n", message)
            t = re.search(r'string "trigger_description"\s+variant\s+string "([^"]*)"', message)
            if m and t:
                return int(m.group(1)), t.group(1)
        return None
    if not d.wait_for(bound, 10, 0.2):
        desk.work_shot("after-add")
        return row.fail("Alt+A on GNOME Settings' dialog bound no key (windows: %s; calls: %s)"
                        % (comp.windows(), d.read(log)[-3000:]))
    code, trigger = bound()
    row.note("the key GNOME gave: %s (answer %d)" % (trigger, code))
    if asked():
        row.fail("GNOME Settings' dialog stayed after Alt+A")
    keyboard.chord(XK_SUPER_L, XK_SHIFT_L, XK_H)
    if not d.wait_for(lambda: not desk.hud_panel(), 5, 0.1):
        return row.fail("Super+Shift+H did not hide the card")
    keyboard.chord(XK_SUPER_L, XK_SHIFT_L, XK_H)
    if not d.wait_for(desk.hud_panel, 5, 0.1):
        return row.fail("Super+Shift+H a second time did not show the card")
    # GNOME 48's portal answers the bind that worked with 2, "other
    # error" (in every run seen), with the key in its results: the key
    # worked, so the HUD has nothing to say, whatever the answer's code.
    said = d.read(os.path.join(work, "hud.log")).strip()
    if said:
        row.fail("the HUD said: %s (with the answer %d)" % (said.replace("\n", " | "), code))


def installed(session, names):
    """GNOME 48 or newer, or the run is skipped; where the release offers it
    and it is not here, a failure."""
    version = d.GnomeShell.version()
    if version is None:
        offered = offered_version()
        if offered is not None and offered >= OLDEST:
            print("FAIL gnome-shell is not installed, and this release offers GNOME %d: "
                  "scripts/setup.sh --tests installs it" % offered)
            return 1
        print("skipped: this release's GNOME Shell (%s) is older than %d: no XWayland native scaling"
              % (offered or "none", OLDEST))
        return d.SKIP
    if version < OLDEST:
        print("skipped: GNOME %d has no XWayland native scaling" % version)
        return d.SKIP
    return None


def case(name):
    version = d.GnomeShell.version()
    if name == "key":
        return d.Case("GNOME %s: the key from the portal" % version, key_row)
    try:
        scale = float(name)
    except ValueError:
        return None
    scale = int(scale) if scale == int(scale) else scale
    return d.Case("GNOME %s at scale %g" % (version, scale), scale_row(scale))


if __name__ == "__main__":
    d.run(__doc__, case, ["1", "2", "1.5", "key"], "gnome", lambda names: KEY_TOOLS if "key" in names else (),
          before=installed)
