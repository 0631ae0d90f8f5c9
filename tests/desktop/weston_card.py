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

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402

# The first weston seen to show X11 windows above full-screen ones (10 does not).
ABOVE_FULL_SCREEN = 14
TOOLS = ("weston", "Xvfb", "Xwayland", "xterm", "xdotool", "xprop", "wmctrl", "import", "convert", "compare",
         "/usr/lib/python3/dist-packages/gi/__init__.py", "/usr/lib/python3/dist-packages/websockets/__init__.py")


def crisp(comp, row):
    """The X11 card over weston's background, against the drawing: no window
    under it, as weston places windows at random and weston 10 shows
    full-screen and maximized ones above every X11 window."""
    session, work = row.session, row.work
    with row.stage():
        # Held until the HUD has gone.
        if not row.hold_port():
            return
        desk = d.Desk(comp, work, session)
        row.later(desk.close)
        feed = d.ride(row)
        home = d.hud_home(session, work)
        d.start_hud(desk, d.hud_env(desk, home))
        feed.start()
        if not d.wait_for(desk.hud_panel, 15):
            return row.fail("the HUD made no X11 card (there is no overlay layer here)")
        x, y, w, h = desk.hud_panel()["frame"]
        reference = os.path.join(work, "reference.png")
        size = d.draw_reference(session, work, 1, d.Weston.background, reference)
        if (w, h) != size:
            row.fail("the card's window is %dx%d, not the drawing's %dx%d" % (w, h, *size))
        best = [1.0, None]

        def looks_drawn():
            path = desk.work_shot("card")
            if not path:
                return False
            best[:] = [d.rmse(reference, d.crop(path, (x, y, w, h), 1, os.path.join(work, "card-crop.png"))), path]
            return best[0] <= d.MOST_RMSE
        if not d.wait_for(looks_drawn, 15, 0.5):
            row.fail("the card differs from the toolkit's drawing at 1: RMSE %.4f (at most %.2f; %s)"
                     % (best[0], d.MOST_RMSE, best[1]))
        row.note("card vs drawing RMSE %.4f" % best[0])


def checks(comp, row, major):
    """The desktop checks. weston 10 shows full-screen windows, X11 and
    native, above every X11 window, override-redirect ones too, so there the
    card is hidden under them: noted, not failed. weston 14 shows it above."""
    work = os.path.join(row.work, "checks")
    os.makedirs(work)
    result = d.check(comp, work, row.session)
    for column, what in (("above", "X11"), ("native", "native")):
        row.note("above a full-screen %s window: %s" % (what, result[column]))
        if major < ABOVE_FULL_SCREEN and result[column] == "**no**":
            result[column] = "n/a"
    row.fail(*d.row_failures(result))


def version():
    """weston's major and minor version."""
    try:
        out = subprocess.run(["weston", "--version"], capture_output=True, text=True).stdout
    except OSError:  # not installed: the tools check says so
        return (0, 0)
    m = re.search(r"(\d+)\.(\d+)", out)
    return (int(m.group(1)), int(m.group(2))) if m else (0, 0)


def weston(row):
    comp = d.Weston(row.work, 1)
    row.later(comp.stop)
    if not comp.start():
        return row.fail("weston did not start: %s" % comp.tail())
    crisp(comp, row)
    checks(comp, row, version()[0])


if __name__ == "__main__":
    d.run(__doc__, {"weston": d.Case("weston %d.%d at scale 1" % version(), weston)}.get, ["weston"], "weston",
          TOOLS)
