#!/usr/bin/python3
"""The card on labwc's overlay layer, headless with pixman and XWayland, at
the output scales labwc takes (wlr-output-management, through wlr-randr): the
rows of layer_card.py: above a focused full-screen native window and a
full-screen X11 window, on the other workspace, drawn at the output's scale as
the toolkit draws it, the focus never taken, a drag, the menu and its lock.

  labwc_card.py BUILD_DIR [1 2 1.5]

Run as root. Debian 12 has no labwc: there it exits 77, skipped. Where the
release offers it and it is not installed, that is a failure (scripts/setup.sh
--tests installs it). Exit status 0 when every row passes."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
import layer_card as lc  # noqa: E402
import tools  # noqa: E402

SKIP = 77
TOOLS = ("labwc", "wlr-randr", "grim", "Xwayland", "xterm", "xdotool", "xprop", "wmctrl", "convert", "compare",
         "/usr/lib/python3/dist-packages/gi/__init__.py", "/usr/lib/python3/dist-packages/websockets/__init__.py")


def main(argv):
    d.end_cleanly_on_term()
    if len(argv) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    session = d.Session(os.path.abspath(argv[0]))
    missing = tools.missing(TOOLS)
    if missing:
        if not d.offered("labwc"):
            print("SKIP this release offers no labwc")
            return SKIP
        print("FAIL " + missing)
        return 1
    failed = False
    for scale in argv[1:] or ["1", "2", "1.5"]:
        t0 = time.monotonic()
        failures, work, notes = lc.row("labwc", float(scale), session)
        failed |= d.report_row("labwc at scale %s" % scale, time.monotonic() - t0, failures, work, notes)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
