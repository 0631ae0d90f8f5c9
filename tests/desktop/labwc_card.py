#!/usr/bin/python3
"""The card on labwc's overlay layer, headless with pixman and XWayland, at
the output scales labwc takes (wlr-output-management, through wlr-randr): the
steps of desk.layer_checks, as layer_card.py runs them on sway and KWin:
above a focused full-screen native window and a full-screen X11 window, on
the other workspace, drawn at the output's scale as the toolkit draws it, the
focus never taken, a drag, the menu and its lock.

  labwc_card.py BUILD_DIR [1 2 1.5]

Run as root. Debian 12 has no labwc: there it exits 77, skipped. Where the
release offers it and it is not installed, that is a failure (scripts/setup.sh
--tests installs it). Exit status 0 when every row passes."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402

TOOLS = ("labwc", "wlr-randr", "grim", "Xwayland", "xterm", "xdotool", "xprop", "wmctrl", "convert", "compare",
         "/usr/lib/python3/dist-packages/gi/__init__.py", "/usr/lib/python3/dist-packages/websockets/__init__.py")


def offered(session, names):
    """Skipped where the release offers no labwc and none is here."""
    if d.missing(TOOLS) and not d.offered("labwc"):
        print("SKIP this release offers no labwc")
        return d.SKIP
    return None


def case(name):
    try:
        scale = float(name)
    except ValueError:
        return None
    return d.Case("labwc at scale %g" % scale, lambda row: d.layer_checks(d.Labwc(row.work, scale), row))


if __name__ == "__main__":
    d.run(__doc__, case, ["1", "2", "1.5"], "labwc", TOOLS, before=offered)
