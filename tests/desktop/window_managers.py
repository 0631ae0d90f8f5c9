#!/usr/bin/python3
"""The real program under each X11 window manager riders use, with the
desktop checks every desktop gets: above a focused full-screen window raised
after it, on every workspace, never taking the focus, moved by a drag, with
its menu on a right click, and nothing on its standard error.

    window_managers.py BUILD_DIR [NAME...]    NAME from desk.WINDOW_MANAGERS
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
import tools  # noqa: E402

# A missing one is a failure, not a skip.
TOOLS = ("Xvfb", "openbox", "icewm", "fluxbox", "xfwm4", "i3", "mutter", "kwin_x11", "xcompmgr", "feh",
         "dbus-daemon", "xterm", "xdotool", "xprop", "wmctrl", "import", "convert")


def main(argv):
    d.end_cleanly_on_term()
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(argv[0])
    session = d.Session(build, os.path.join(build, "screenshots"))
    os.makedirs(session.shots, exist_ok=True)
    missing = tools.missing(TOOLS)
    if missing:
        print("FAIL " + missing)
        return 1
    failed = False
    for name in argv[1:] or list(d.WINDOW_MANAGERS):
        why = d.gone(name)
        if why:
            print("skipped %s: %s" % (name, why))
            continue
        t0 = time.monotonic()
        work = tempfile.mkdtemp(prefix="brisolo-x11-%s-" % name)
        comp = d.desktop(name, work)
        try:
            if comp.start():
                checks = os.path.join(work, "checks")
                os.makedirs(checks)
                failures = d.row_failures(d.check(comp, checks, session))
            else:
                failures = ["%s did not start: %s" % (name, comp.error)]
        finally:
            comp.stop()
        failed |= d.report_row(name, time.monotonic() - t0, failures, work, [])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
