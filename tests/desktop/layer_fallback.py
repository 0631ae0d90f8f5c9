#!/usr/bin/python3
"""The card comes back as an X11 window through XWayland when the card on the
compositor's overlay layer is lost, under headless sway (scale 1):

  cut       the HUD's own Wayland connection goes through a socket proxy the
            test cuts, as when the compositor ends the client: the ride's
            numbers show again within 2 s, at the card's place, still locked,
            with one line in the log saying why and what now
  nobuffer  no buffer can be made for the card (the HUD runs with a file size
            limit below one buffer's): one line, the X11 card in its place
  forced    BRISOLO_HUD_CARD=layer where nobody answers at WAYLAND_DISPLAY:
            the line says why, and the card is the X11 window

  layer_fallback.py BUILD_DIR [cut nobuffer forced]

Run as root (sway runs as an unprivileged user). Exit status 0 when every row
passes; each failure is printed with what was seen, and its work folder kept."""

import os
import resource
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402

TOOLS = ("sway", "swaymsg", "Xwayland", "grim", "xhost", "xdotool", "convert", "compare",
         "/usr/lib/python3/dist-packages/gi/__init__.py", "/usr/lib/python3/dist-packages/websockets/__init__.py")

# How soon a rider who was riding sees the numbers again.
BACK_WITHIN = 2.0
# The file size limit that no card buffer fits under (one is width x height x 4 bytes).
FILE_LIMIT = 64 * 1024
CARRIES_ON = "; the HUD goes on as an X11 window, keeping its place and lock"


def pointer_window(desk, x, y):
    """The X11 window that takes the pointer at x, y, as the X server picks it."""
    out = desk.run(["xdotool", "mousemove", str(x), str(y), "getmouselocation", "--shell"])
    fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    try:
        return int(fields.get("WINDOW", "0"))
    except ValueError:
        return 0


class Fallback:
    """One row's sway, the native window under the card, the ride and the
    HUD's home; what it sees goes in the Row."""

    def __init__(self, row, locked):
        self.row = row
        self.session = row.session
        self.work = row.work
        self.locked = locked
        self.comp = d.Sway(self.work, 1)
        row.later(self.comp.stop)
        self.desk = None

    def start(self):
        row = self.row
        if not self.comp.start():
            row.fail("sway did not start: %s" % self.comp.tail())
            return False
        self.desk = d.Desk(self.comp, self.work, self.session)
        row.later(self.desk.close)
        self.feed = d.ride(row)
        self.home = d.hud_home(self.session, self.work, locked=self.locked)
        # Over a native full-screen window of a known colour, the card is the
        # toolkit's drawing over that colour.
        self.reference = os.path.join(self.work, "reference.png")
        self.card = d.card_at_origin(d.draw_reference(self.session, self.work, 1, d.NATIVE_BG, self.reference))
        d.open_native(self.desk)
        if not d.wait_for(lambda: d.native_focused(self.comp, self.desk) is True, 10):
            row.fail("the native full-screen window never showed")
            return False
        return True

    def start_hud(self, preexec=None, **extra):
        env = d.hud_env(self.desk, self.home, **extra)
        d.start_hud(self.desk, env, preexec=preexec)
        self.feed.start()
        return env

    def shows_numbers(self):
        """The card on screen is the toolkit's drawing of the ride at scale 1:
        the RMSE and the screenshot."""
        path = self.desk.work_shot("card")
        if not path:
            return 1.0, None
        return d.rmse(self.reference, d.crop(path, self.card, 1, os.path.join(self.work, "card-crop.png"))), path

    def x11_card_back(self, within):
        """The X11 card shows the ride's numbers in the card's place; seconds it took, or None."""
        t0 = time.monotonic()
        best = [1.0, None]

        def back():
            if not self.desk.hud_panel():
                return False
            best[:] = self.shows_numbers()
            return best[0] <= d.MOST_RMSE
        if not d.wait_for(back, within, 0.05):
            self.row.fail("no X11 card showing the ride within %g s (RMSE %.4f, %s; windows %s)"
                          % (within, best[0], best[1], self.desk.hud_windows()))
            return None
        self.row.note("X11 card RMSE %.4f" % best[0])
        panel = self.desk.hud_panel()
        if tuple(panel["frame"]) != self.card:
            self.row.fail("the X11 card's frame is %s, not the card's %s" % (panel["frame"], self.card))
        return time.monotonic() - t0

    def settings_kept(self):
        stored = d.stored_settings(self.session, self.home)
        want = {"origin": "{%d, %d}" % d.ORIGIN, "locked": self.locked}
        if {k: stored.get(k) for k in want} != want:
            self.row.fail("the stored settings are %s, not %s" % (stored, want))

    def one_line(self, start, end):
        lines = d.lines(os.path.join(self.work, "hud.log"))
        if len(lines) != 1 or not lines[0].startswith("brisolo-hud: " + start) or not lines[0].endswith(end):
            self.row.fail("the log is %r, not one line \"%s…%s\"" % (lines, start, end))
        else:
            self.row.note("said: %s" % lines[0][len("brisolo-hud: "):])


def cut(row):
    fb = Fallback(row, locked=True)
    if not fb.start():
        return
    proxy = d.WaylandProxy(fb.comp.env["WAYLAND_DISPLAY"], os.path.join(row.work, "wayland-proxy"))
    row.later(proxy.cut)
    env = fb.start_hud(WAYLAND_DISPLAY=proxy.path)

    seen = [1.0, None]

    def on_layer():
        seen[:] = fb.shows_numbers()
        return seen[0] <= d.MOST_RMSE
    if not d.wait_for(on_layer, 15, 0.5):
        return row.fail("the card never showed (RMSE %.4f, %s)" % (seen[0], seen[1]))
    if fb.desk.hud_panel() or proxy.connections() != 1:
        return row.fail("the card is not on the overlay layer through the proxy (windows %s, %d connections)"
                        % (fb.desk.hud_windows(), proxy.connections()))

    proxy.cut()
    took = fb.x11_card_back(10)
    row.fail(*proxy.faults)
    if took is not None:
        row.note("numbers back %.2f s after the cut" % took)
        if took > BACK_WITHIN:
            row.fail("the numbers came back %.2f s after the cut, not within %g s" % (took, BACK_WITHIN))
    fb.settings_kept()

    # Still locked: the pointer goes through the card to what is below,
    # and the card takes it again once unlocked.
    panel = fb.desk.hud_panel()
    if panel:
        x, y, w, h = panel["frame"]
        centre = (x + w // 2, y + h // 2)
        if pointer_window(fb.desk, *centre) == panel["id"]:
            row.fail("the X11 card takes the pointer, though locked")
        subprocess.run([row.session.program("brisolo-hud"), "--unlock"], env=env, capture_output=True, timeout=10)
        if not d.wait_for(lambda: pointer_window(fb.desk, *centre) == panel["id"], 5):
            row.fail("unlocked, the X11 card still lets the pointer through")
    fb.one_line("the Wayland compositor closed the connection (Broken pipe)", CARRIES_ON)


def no_buffer(row):
    fb = Fallback(row, locked=False)
    if not fb.start():
        return

    def limited():
        # Past the limit, ftruncate fails with EFBIG; the signal it also
        # sends would end the program.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, resource.RLIM_INFINITY))
    fb.start_hud(preexec=limited)
    if fb.x11_card_back(15) is not None:
        fb.settings_kept()
    fb.one_line("the card cannot be drawn on the overlay layer (no shared memory for a buffer of ",
                ": ftruncate: File too large)" + CARRIES_ON)


def forced(row):
    fb = Fallback(row, locked=False)
    if not fb.start():
        return
    nobody = os.path.join(row.work, "nobody-here")
    fb.start_hud(WAYLAND_DISPLAY=nobody, BRISOLO_HUD_CARD="layer")
    fb.x11_card_back(15)
    fb.one_line("BRISOLO_HUD_CARD=layer, but no Wayland compositor with an overlay layer answers at "
                "WAYLAND_DISPLAY (cannot connect to \"%s\": No such file or directory)" % nobody,
                "; the HUD is an X11 window")


ROWS = {"cut": d.Case("sway: the connection cut", cut), "nobuffer": d.Case("sway: no buffer", no_buffer),
        "forced": d.Case("sway: the layer asked for, none there", forced)}


if __name__ == "__main__":
    d.run(__doc__, ROWS.get, list(ROWS), "fallback", TOOLS)
