"""The native Wayland full-screen window the tests put under the card."""

import os

from .logs import lines
from .screen import NATIVE_WINDOW


def open_native(desk):
    """The window (GTK, on the compositor itself, not XWayland), its output
    in native.log; ended with the desk."""
    env = dict(desk.env, GDK_BACKEND="wayland", NO_AT_BRIDGE="1")
    env.pop("DISPLAY", None)
    return desk.spawn(["/usr/bin/python3", "-c", NATIVE_WINDOW], env=env, log_name="native.log")


def native_focused(comp, desk):
    """Whether the native window has the focus: where the compositor's seat
    has no keyboard, GTK is never told, and the compositor's own tree says
    (tells_focus); elsewhere the window says, and None before it said
    anything."""
    if comp.tells_focus:
        return comp.focused_window() == "native full-screen"
    said = [line.split()[1] for line in lines(os.path.join(desk.work, "native.log")) if line.startswith("active ")]
    return said[-1] == "True" if said else None
