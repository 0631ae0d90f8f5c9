#!/usr/bin/python3
"""The real program under each X11 window manager riders use, with the
desktop checks every desktop gets: above a focused full-screen window raised
after it, on every workspace, never taking the focus, moved by a drag, with
its menu on a right click, and nothing on its standard error.

    window_managers.py BUILD_DIR [NAME...]    NAME from desk.WINDOW_MANAGERS
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402

# A missing one is a failure, not a skip.
TOOLS = ("Xvfb", "openbox", "icewm", "fluxbox", "xfwm4", "i3", "mutter", "kwin_x11", "xcompmgr", "feh",
         "dbus-daemon", "xterm", "xdotool", "xprop", "wmctrl", "import", "convert")


def checks(name):
    def body(row):
        comp = d.desktop(name, row.work)
        row.later(comp.stop)
        if not comp.start():
            return row.fail("%s did not start: %s" % (name, comp.error))
        work = os.path.join(row.work, "checks")
        os.makedirs(work)
        row.fail(*d.row_failures(d.check(comp, work, row.session)))
    return body


def case(name):
    if name not in d.WINDOW_MANAGERS:
        return None
    return d.Case(name, checks(name), skip=lambda: d.gone(name))


if __name__ == "__main__":
    d.run(__doc__, case, list(d.WINDOW_MANAGERS), "x11", TOOLS, shots="screenshots")
