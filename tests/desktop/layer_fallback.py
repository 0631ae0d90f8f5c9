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

import json
import os
import resource
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
import layer_card as lc  # noqa: E402
import tools  # noqa: E402
from wayland_proxy import WaylandProxy  # noqa: E402

TOOLS = ("sway", "swaymsg", "Xwayland", "grim", "xhost", "xdotool", "convert", "compare",
         "/usr/lib/python3/dist-packages/gi/__init__.py", "/usr/lib/python3/dist-packages/websockets/__init__.py")

# How soon a rider who was riding sees the numbers again.
BACK_WITHIN = 2.0
# The file size limit that no card buffer fits under (one is width x height x 4 bytes).
FILE_LIMIT = 64 * 1024
CARRIES_ON = "; the HUD goes on as an X11 window, keeping its place and lock"


def hud_home(session, work, locked):
    home = lc.hud_home(session, work)
    with open(session.settings_file(os.path.join(home, ".config")), "w") as f:
        json.dump({"origin": "{%d, %d}" % lc.ORIGIN, "locked": locked}, f)
    return home


def hud_env(desk, work, home, **extra):
    runtime = os.path.join(work, "hud-run")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(desk.env, HOME=home, XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS="disabled:")
    env.pop("BRISOLO_HUD_CARD", None)
    env.pop("XDG_CONFIG_HOME", None)
    env.update(extra)
    return env


def start_hud(desk, session, work, env, preexec=None):
    log = open(os.path.join(work, "hud.log"), "w")
    p = subprocess.Popen([session.program("brisolo-hud")], env=env, stdout=log, stderr=subprocess.STDOUT,
                         preexec_fn=preexec)
    desk.children.append(p)
    return p


def log_lines(work):
    with open(os.path.join(work, "hud.log"), errors="replace") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def shows_numbers(comp, desk, work, reference, card):
    """The card on screen is the toolkit's drawing of the ride at scale 1:
    the RMSE and the screenshot."""
    path = lc.shot(comp, desk, "card")
    if not path:
        return 1.0, None
    return lc.rmse(reference, lc.crop(path, card, 1, os.path.join(work, "card-crop.png"))), path


def pointer_window(desk, x, y):
    """The X11 window that takes the pointer at x, y, as the X server picks it."""
    out = desk.run(["xdotool", "mousemove", str(x), str(y), "getmouselocation", "--shell"])
    fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    try:
        return int(fields.get("WINDOW", "0"))
    except ValueError:
        return 0


class Row:
    """One row's compositor, the native window under the card, the ride and
    the HUD's home."""

    def __init__(self, name, session):
        self.session = session
        self.failures = []
        self.notes = []
        self.work = tempfile.mkdtemp(prefix="brisolo-fallback-%s-" % name)
        self.comp = d.Sway(self.work, 1)
        self.feed = lc.Feed(session.fact("port"))
        self.desk = None

    def start(self, locked):
        if not self.comp.start():
            self.failures.append("sway did not start: %s" % self.comp.tail())
            return False
        self.desk = d.Desk(self.comp, self.work, self.session)
        self.home = hud_home(self.session, self.work, locked)
        # Over a native full-screen window of a known colour, the card is the
        # toolkit's drawing over that colour.
        self.reference = os.path.join(self.work, "reference.png")
        w, h = lc.draw_reference(self.session, self.work, 1, d.NATIVE_BG, self.reference)
        self.card = (lc.ORIGIN[0], lc.ORIGIN[1] - h, w, h)
        native_env = dict(self.desk.env, GDK_BACKEND="wayland", NO_AT_BRIDGE="1")
        native_env.pop("DISPLAY", None)
        self.desk.spawn(["/usr/bin/python3", "-c", d.NATIVE_WINDOW], env=native_env, log_name="native.log")
        if not d.wait_for(lambda: lc.native_focus(self.comp, self.work) is True, 10):
            self.failures.append("the native full-screen window never showed")
            return False
        return True

    def x11_card_back(self, within):
        """The X11 card shows the ride's numbers in the card's place; seconds it took, or None."""
        t0 = time.monotonic()
        best = [1.0, None]

        def back():
            panel = self.desk.hud_panel()
            if not panel:
                return False
            best[:] = shows_numbers(self.comp, self.desk, self.work, self.reference, self.card)
            return best[0] <= lc.MOST_RMSE
        if not d.wait_for(back, within, 0.05):
            self.failures.append("no X11 card showing the ride within %g s (RMSE %.4f, %s; windows %s)"
                                 % (within, best[0], best[1], self.desk.hud_windows()))
            return None
        self.notes.append("X11 card RMSE %.4f" % best[0])
        panel = self.desk.hud_panel()
        if tuple(panel["frame"]) != self.card:
            self.failures.append("the X11 card's frame is %s, not the card's %s" % (panel["frame"], self.card))
        return time.monotonic() - t0

    def settings_kept(self, locked):
        stored = lc.stored_origin(self.session, self.home)
        want = {"origin": "{%d, %d}" % lc.ORIGIN, "locked": locked}
        if {k: stored.get(k) for k in want} != want:
            self.failures.append("the stored settings are %s, not %s" % (stored, want))

    def one_line(self, start, end):
        lines = log_lines(self.work)
        if len(lines) != 1 or not lines[0].startswith("brisolo-hud: " + start) or not lines[0].endswith(end):
            self.failures.append("the log is %r, not one line \"%s…%s\"" % (lines, start, end))
        else:
            self.notes.append("said: %s" % lines[0][len("brisolo-hud: "):])

    def end(self):
        lc.end_row(self.feed, self.desk, self.comp)


def cut(row, session):
    if not row.start(locked=True):
        return
    proxy = WaylandProxy(row.comp.env["WAYLAND_DISPLAY"], os.path.join(row.work, "wayland-proxy"))
    try:
        env = hud_env(row.desk, row.work, row.home, WAYLAND_DISPLAY=proxy.path)
        start_hud(row.desk, session, row.work, env)
        row.feed.start()

        seen = [1.0, None]

        def on_layer():
            seen[:] = shows_numbers(row.comp, row.desk, row.work, row.reference, row.card)
            return seen[0] <= lc.MOST_RMSE
        if not d.wait_for(on_layer, 15, 0.5):
            row.failures.append("the card never showed (RMSE %.4f, %s)" % (seen[0], seen[1]))
            return
        if row.desk.hud_panel() or proxy.connections() != 1:
            row.failures.append("the card is not on the overlay layer through the proxy (windows %s, %d connections)"
                                % (row.desk.hud_windows(), proxy.connections()))
            return

        proxy.cut()
        took = row.x11_card_back(10)
        row.failures += proxy.faults
        if took is not None:
            row.notes.append("numbers back %.2f s after the cut" % took)
            if took > BACK_WITHIN:
                row.failures.append("the numbers came back %.2f s after the cut, not within %g s"
                                    % (took, BACK_WITHIN))
        row.settings_kept(locked=True)

        # Still locked: the pointer goes through the card to what is below,
        # and the card takes it again once unlocked.
        panel = row.desk.hud_panel()
        if panel:
            x, y, w, h = panel["frame"]
            centre = (x + w // 2, y + h // 2)
            if pointer_window(row.desk, *centre) == panel["id"]:
                row.failures.append("the X11 card takes the pointer, though locked")
            subprocess.run([session.program("brisolo-hud"), "--unlock"], env=env, capture_output=True,
                           timeout=10)
            if not d.wait_for(lambda: pointer_window(row.desk, *centre) == panel["id"], 5):
                row.failures.append("unlocked, the X11 card still lets the pointer through")
        row.one_line("the Wayland compositor closed the connection (Broken pipe)", CARRIES_ON)
    finally:
        proxy.cut()


def no_buffer(row, session):
    if not row.start(locked=False):
        return

    def limited():
        # Past the limit, ftruncate fails with EFBIG; the signal it also
        # sends would end the program.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, resource.RLIM_INFINITY))
    start_hud(row.desk, session, row.work, hud_env(row.desk, row.work, row.home), preexec=limited)
    row.feed.start()
    if row.x11_card_back(15) is not None:
        row.settings_kept(locked=False)
    row.one_line("the card cannot be drawn on the overlay layer (no shared memory for a buffer of ",
                 ": ftruncate: File too large)" + CARRIES_ON)


def forced(row, session):
    if not row.start(locked=False):
        return
    nobody = os.path.join(row.work, "nobody-here")
    start_hud(row.desk, session, row.work,
              hud_env(row.desk, row.work, row.home, WAYLAND_DISPLAY=nobody, BRISOLO_HUD_CARD="layer"))
    row.feed.start()
    row.x11_card_back(15)
    row.one_line("BRISOLO_HUD_CARD=layer, but no Wayland compositor with an overlay layer answers at "
                 "WAYLAND_DISPLAY (cannot connect to \"%s\": No such file or directory)" % nobody,
                 "; the HUD is an X11 window")


ROWS = {"cut": ("the connection cut", cut), "nobuffer": ("no buffer", no_buffer),
        "forced": ("the layer asked for, none there", forced)}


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
    failed = False
    for name in argv[1:] or list(ROWS):
        title, body = ROWS[name]
        t0 = time.monotonic()
        row = Row(name, session)
        try:
            body(row, session)
        finally:
            row.end()
        failed |= d.report_row("sway: %s" % title, time.monotonic() - t0, row.failures, row.work, row.notes)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
