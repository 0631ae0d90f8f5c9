"""The test desktop, one concept a module: the backends behind one interface
(compositor), the clients on them (clients), the checks every one of them
gets (checks); a run's build and shots folder in a Session."""

from .session import PORT_LOCK, ROOT, Session, offered, test_environment, version_at_least
from .screen import COVERS, HEIGHT, NATIVE_BG, NATIVE_WINDOW, USER, WIDTH
from .waiting import log, wait_for
from .reaping import (alive, descendants, end_all_under, end_cleanly_on_term, end_processes, started_under,
                      xwayland_of)
from .compositor import Compositor, first_workspace_gone
from .x11 import XServer
from .sway import Sway
from .kwin import KWin
from .gnome import GnomeShell
from .labwc import Labwc
from .weston import Weston
from .wayfire import Wayfire
from .wire import VirtualKeyboard, WireClient, timestamp
from .pointers import BTN_LEFT, BTN_RIGHT, FakePointer, HandPointer, VirtualPointer
from .clients import Desk
from .report import COLUMNS, report_row, row_failures
from .image import card_lightness, cover_colours, magick, native_bg, white
from .checks import card_on_top, check, compositor_pointer, native_above, seen_text, status_item_host
from .catalogue import COMPOSITORS, DESKTOPS, WINDOW_MANAGERS, desktop, gone

__all__ = ["BTN_LEFT", "BTN_RIGHT", "COLUMNS", "COMPOSITORS", "COVERS", "Compositor", "DESKTOPS", "Desk",
           "FakePointer", "GnomeShell", "HEIGHT", "HandPointer", "KWin", "Labwc", "NATIVE_BG",
           "NATIVE_WINDOW", "PORT_LOCK", "ROOT", "Session", "Sway", "USER", "VirtualKeyboard",
           "VirtualPointer", "WIDTH", "WINDOW_MANAGERS", "Wayfire", "Weston", "WireClient", "XServer",
           "alive", "card_lightness", "card_on_top", "check", "compositor_pointer", "cover_colours",
           "descendants", "desktop", "end_all_under", "end_cleanly_on_term", "end_processes",
           "first_workspace_gone", "gone", "log", "magick", "native_above", "native_bg", "offered",
           "report_row", "row_failures", "seen_text", "started_under", "status_item_host", "test_environment",
           "timestamp", "version_at_least", "wait_for", "white", "xwayland_of"]
