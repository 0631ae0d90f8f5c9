#!/usr/bin/python3
"""The card under weston with its desktop shell and XWayland, where it is an
X11 window (weston has no overlay layer): the HUD chooses that by itself, and
the card is the toolkit's drawing; then, on the same
desktop, the X11 checks of desk.check: above a focused full-screen X11
window and a native one (weston 14; weston 10 shows full-screen windows above
every X11 window, which is noted), the focus never taken, a drag, the menu.
Workspaces are not checked (see desk.Weston). At scale 1: weston
enlarges X11 windows at other scales, which the sway and KWin rows of
layer_card.py measure.

  weston_card.py BUILD_DIR

Run as root. Exit status 0 when the row passes; each failure is printed with
what was seen, and its work folder kept."""

import fcntl
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
import layer_card as lc  # noqa: E402
import tools  # noqa: E402

# The first weston seen to show X11 windows above full-screen ones (10 does not).
ABOVE_FULL_SCREEN = 14
TOOLS = ("weston", "Xvfb", "Xwayland", "xterm", "xdotool", "xprop", "wmctrl", "import", "convert", "compare",
         "/usr/lib/python3/dist-packages/gi/__init__.py", "/usr/lib/python3/dist-packages/websockets/__init__.py")


def crisp(comp, session, work):
    """The X11 card over weston's background, against the drawing: no window
    under it, as weston places windows at random and weston 10 shows
    full-screen and maximized ones above every X11 window."""
    failures, notes = [], []
    desk = d.Desk(comp, work, session)
    feed = lc.Feed(session.fact("port"))
    lock = open(d.PORT_LOCK, "w")
    try:
        home = lc.hud_home(session, work)
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not d.wait_for(session.port_free, 30):
            return failures + ["port %d stayed busy" % session.fact("port")], notes
        lc.start_hud(desk, session, work, home)
        feed.start()
        if not d.wait_for(desk.hud_panel, 15):
            return failures + ["the HUD made no X11 card (there is no overlay layer here)"], notes
        x, y, w, h = desk.hud_panel()["frame"]
        reference = os.path.join(work, "reference.png")
        size = lc.draw_reference(session, work, 1, d.Weston.background, reference)
        if (w, h) != size:
            failures.append("the card's window is %dx%d, not the drawing's %dx%d" % (w, h, *size))
        best = [1.0, None]

        def looks_drawn():
            path = lc.shot(comp, desk, "card")
            if not path:
                return False
            best[:] = [lc.rmse(reference, lc.crop(path, (x, y, w, h), 1, os.path.join(work, "card-crop.png"))),
                       path]
            return best[0] <= lc.MOST_RMSE
        if not d.wait_for(looks_drawn, 15, 0.5):
            failures.append("the card differs from the toolkit's drawing at 1: RMSE %.4f (at most %.2f; %s)"
                            % (best[0], lc.MOST_RMSE, best[1]))
        notes.append("card vs drawing RMSE %.4f" % best[0])
        return failures, notes
    finally:
        feed.stop.set()
        desk.close()
        fcntl.flock(lock, fcntl.LOCK_UN)
        lock.close()


def checks(comp, work, major, session):
    """The desktop checks. weston 10 shows full-screen windows, X11 and
    native, above every X11 window, override-redirect ones too, so there the
    card is hidden under them: noted, not failed. weston 14 shows it above."""
    row = d.check(comp, work, session)
    notes = []
    for column, what in (("above", "X11"), ("native", "native")):
        notes.append("above a full-screen %s window: %s" % (what, row[column]))
        if major < ABOVE_FULL_SCREEN and row[column] == "**no**":
            row[column] = "n/a"
    return d.row_failures(row), notes


def version():
    """weston's major and minor version."""
    out = subprocess.run(["weston", "--version"], capture_output=True, text=True).stdout
    m = re.search(r"(\d+)\.(\d+)", out)
    return (int(m.group(1)), int(m.group(2))) if m else (0, 0)


def main(argv):
    d.end_cleanly_on_term()
    if len(argv) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    session = d.Session(os.path.abspath(argv[0]))
    os.makedirs(session.shots, exist_ok=True)
    missing = tools.missing(TOOLS)
    if missing:
        print("FAIL " + missing)
        return 1
    t0 = time.monotonic()
    work = tempfile.mkdtemp(prefix="brisolo-weston-")
    comp = d.Weston(work, 1)
    try:
        if not comp.start():
            failures, notes = ["weston did not start: %s" % comp.tail()], []
        else:
            failures, notes = crisp(comp, session, work)
            checks_work = os.path.join(work, "checks")
            os.makedirs(checks_work)
            more, seen = checks(comp, checks_work, version()[0], session)
            failures += more
            notes += seen
    finally:
        comp.stop()
    failed = d.report_row("weston %d.%d at scale 1" % version(), time.monotonic() - t0, failures, work, notes)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
