"""The test desktop, one concept a module: the backends behind one interface
(compositor), the clients on them (clients), the checks every one of them
gets (checks, and layer_checks for the card on the overlay layer); a run's
build and shots folder in a Session; one entry for a test script (runner),
one way a row reports (report.Row).

A desktop test is a script tests/desktop/NAME.py that imports only this
package. It names its rows, each a Case (a title and a body), and hands them
to the runner, which reads `NAME.py BUILD_DIR [ROW...]`, checks the tools the
rows run (tests/tools.txt), runs each row and prints its PASS or FAIL line:

    import desk as d

    TOOLS = ("sway", "grim", ...)          # each listed in tests/tools.txt

    def two_screens(row):
        comp = d.Sway(row.work, 2)
        row.later(comp.stop)               # ended when the row is, last first
        if not comp.start():
            return row.fail("sway did not start: %s" % comp.tail())
        desk = d.Desk(comp, row.work, row.session)
        row.later(desk.close)
        d.ride(row).start()                # the ride, stopped with the row
        home = d.hud_home(row.session, row.work)
        d.start_hud(desk, d.hud_env(desk, home))
        ...
        row.note("what was seen")          # on the PASS or FAIL line
        row.fail("what went wrong")        # any number; the row fails

    ROWS = {"two": d.Case("sway with two screens", two_screens)}

    if __name__ == "__main__":
        d.run(__doc__, ROWS.get, list(ROWS), "screens", TOOLS)

A row that raises fails with where; the rows after it still run. Row.stage()
ends what is started within it at its end rather than the row's;
Row.hold_port() takes the feed port's lock for a row that must (CTest's lock
holds it already; a script run by hand beside others needs its own). A
release without what the script tests: `before=` returns runner.SKIP (77),
or a Case's `skip=` says why one row does not run. Register it in
tests/CMakeLists.txt with one line, `brisolo_desktop_test(NAME script.py)`
(SKIPPABLE where it may exit 77), which gives it the `desktop` label, the
feed port's lock, RUN_SERIAL and its timeout."""

from .session import PORT_LOCK, ROOT, Session, offered, port_lock, test_environment, version_at_least
from .screen import COVERS, HEIGHT, NATIVE_BG, NATIVE_WINDOW, USER, WIDTH
from .waiting import log, wait_for
from .logs import lines, read, tail
from .tools import missing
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
from .wire import FakeKeyboard, VirtualKeyboard, WireClient, timestamp
from .wayland_proxy import WaylandProxy
from .pointers import BTN_LEFT, BTN_RIGHT, FakePointer, HandPointer, VirtualPointer, glide, own_pointer
from .busnames import owned, owner_pid
from .clients import Desk
from .feed import UPDATE, Feed, ride
from .hud import NO_BUS, ORIGIN, hud_env, hud_home, start_hud, stored_settings
from .image import card_lightness, cover_colours, crop, image_size, magick, native_bg, resized, rmse, white
from .card import MOST_RMSE, card_at_origin, card_margin, card_over_white, draw_reference
from .native import native_focused, open_native
from .portal import APP_ID, in_session, install_entry, start_portal
from .report import COLUMNS, Row, row_failures
from .checks import card_on_top, check, compositor_pointer, native_above, seen_text, status_item_host
from .layer_checks import DRAG, LayerRun, checkbox_row, layer_checks
from .catalogue import COMPOSITORS, DESKTOPS, WINDOW_MANAGERS, desktop, gone
from .runner import SKIP, Case, main, run

__all__ = ["APP_ID", "BTN_LEFT", "BTN_RIGHT", "COLUMNS", "COMPOSITORS", "COVERS", "Case", "Compositor", "DESKTOPS",
           "DRAG", "Desk", "FakeKeyboard", "FakePointer", "Feed", "GnomeShell", "HEIGHT", "HandPointer", "KWin",
           "Labwc", "LayerRun", "MOST_RMSE", "NATIVE_BG", "NATIVE_WINDOW", "NO_BUS", "ORIGIN", "PORT_LOCK", "ROOT",
           "Row", "SKIP", "Session", "Sway", "UPDATE", "USER", "VirtualKeyboard", "VirtualPointer", "WIDTH",
           "WINDOW_MANAGERS", "WaylandProxy", "Wayfire", "Weston", "WireClient", "XServer", "alive",
           "card_at_origin", "card_lightness", "card_margin", "card_on_top", "card_over_white", "check",
           "checkbox_row", "compositor_pointer", "cover_colours", "crop", "descendants", "desktop",
           "draw_reference", "end_all_under", "end_cleanly_on_term", "end_processes", "first_workspace_gone",
           "glide", "gone", "hud_env", "hud_home", "image_size", "in_session", "install_entry", "layer_checks",
           "lines", "log", "magick", "main", "missing", "native_above", "native_bg", "native_focused", "offered",
           "open_native", "own_pointer", "owned", "owner_pid", "port_lock", "read", "resized", "ride", "rmse",
           "row_failures", "run", "seen_text", "start_hud", "start_portal", "started_under", "status_item_host",
           "stored_settings", "tail", "test_environment", "timestamp", "version_at_least", "wait_for", "white", "xwayland_of"]
