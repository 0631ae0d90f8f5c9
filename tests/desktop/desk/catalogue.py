"""The test desktops by name."""

import subprocess

from .gnome import GnomeShell
from .kwin import KWin
from .labwc import Labwc
from .sway import Sway
from .weston import Weston
from .x11 import XServer


COMPOSITORS = {"sway": Sway, "kwin": KWin, "gnome": GnomeShell, "labwc": Labwc, "weston": Weston}


# The X11 window managers riders use, xcompmgr beside those that do not
# composite themselves.
WINDOW_MANAGERS = {
    "openbox": dict(wm="openbox", compositor=True),
    "icewm": dict(wm="icewm", compositor=True),
    "fluxbox": dict(wm="fluxbox", compositor=False),
    "xfwm4": dict(wm="xfwm4 --compositor=on", compositor=False),
    "i3": dict(wm="i3", compositor=False),
    "mutter": dict(wm="mutter", compositor=False),
    "kwin_x11": dict(wm="kwin_x11", compositor=False),
}


DESKTOPS = list(COMPOSITORS) + list(WINDOW_MANAGERS)


def desktop(name, work):
    """The desktop of that name: a compositor, or Xvfb with that window manager."""
    if name in COMPOSITORS:
        return COMPOSITORS[name](work)
    return XServer(work, **WINDOW_MANAGERS[name])


def gone(name):
    """Why this release has no such desktop any more, or None."""
    if name == "mutter":
        help_text = subprocess.run(["mutter", "--help"], capture_output=True, text=True).stdout
        if "--x11" not in help_text:
            return "this mutter has no X11 mode (GNOME 50 and later are Wayland only)"
    return None
