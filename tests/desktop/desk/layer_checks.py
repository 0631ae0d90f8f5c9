"""The checks of the card on the compositor's overlay layer, as steps
(layer_card): the HUD chooses the layer surface by itself; the card shows
above a focused full-screen native window and a full-screen X11 window, on
another workspace, drawn at the output's scale (the compositor's screenshot
equals the toolkit's drawing at that scale); a drag moves it by the pointer's
delta and takes no focus; a right click opens the menu beside it, uncovered,
and its "Lock in place" works; the card goes when the ride does. The
backend's traits (Compositor) say how each step drives the desktop."""

import os
import subprocess
import time

from .card import MOST_RMSE, card_at_origin, card_margin, card_over_white, draw_reference
from .clients import Desk
from .feed import ride
from .hud import ORIGIN, hud_env, hud_home, start_hud, stored_settings
from .image import card_lightness, crop, rmse
from .native import native_focused, open_native
from .pointers import BTN_RIGHT, glide, own_pointer
from .screen import HEIGHT, NATIVE_BG, WIDTH
from .waiting import wait_for

# The drag the card is moved by (logical).
DRAG = (-150, -100)


def checkbox_row(path, frame, scale):
    """The middle (logical y) of the menu's first checkable item, "Lock in
    place" (above "Share with streaming software"), or None: in the column
    left of the items' text only check boxes and separator lines are drawn,
    and a box is taller than a line."""
    x, y, w, h = frame
    left, top, width, height = (int(round(v * scale)) for v in (x + 4, y, 20, h))
    raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage",
                          "-colorspace", "Gray", "-depth", "8", "gray:-"], capture_output=True).stdout
    if len(raw) != width * height:
        return None
    rows = [raw[i * width:(i + 1) * width] for i in range(height)]
    paper = max(max(r) for r in rows)
    marked = [min(r) < paper - 40 for r in rows]
    runs, start = [], None
    for i, m in enumerate(marked + [False]):
        if m and start is None:
            start = i
        elif not m and start is not None:
            runs.append((start, i))
            start = None
    boxes = [r for r in runs if r[1] - r[0] >= 6 * scale]
    if len(boxes) != 2:
        return None
    return y + int((boxes[0][0] + boxes[0][1]) / 2 / scale)


class LayerRun:
    """One row of the native card's checks under way on a started compositor:
    the clients, the HUD's home, the card's frame, the pointer; each step
    records its failures and notes in the Row."""

    def __init__(self, comp, row):
        self.comp = comp
        self.row = row
        self.scale = comp.scale
        self.session = row.session
        self.work = row.work
        self.desk = Desk(comp, row.work, row.session)
        row.later(self.desk.close)
        self.feed = ride(row)
        self.home = hud_home(self.session, self.work)
        self.reference = os.path.join(self.work, "reference.png")
        self.size = draw_reference(self.session, self.work, self.scale, NATIVE_BG, self.reference)
        self.card = card_at_origin(self.size)
        self.pointer = None

    def centre(self):
        x, y, w, h = self.card
        return (x + w // 2, y + h // 2)

    def stored(self):
        return stored_settings(self.session, self.home)

    def native_window_focused(self):
        """A native full-screen window, focused."""
        self.comp.prepare(self.desk)
        open_native(self.desk)
        if not wait_for(lambda: native_focused(self.comp, self.desk) is True, 10):
            self.row.fail("the native full-screen window never had the focus")

    def start_hud(self):
        start_hud(self.desk, hud_env(self.desk, self.home))
        self.feed.start()

    def drawn_at_scale(self):
        """Drawn at the output's scale, where it was placed, above the native
        window, and on the overlay layer: no X11 window."""
        best = [1.0, None]

        def crisp():
            path = self.desk.work_shot("card")
            if not path:
                return False
            best[:] = [rmse(self.reference, crop(path, self.card, self.scale,
                                                 os.path.join(self.work, "card-crop.png"))), path]
            return best[0] <= MOST_RMSE
        if not wait_for(crisp, 15, 0.5):
            self.row.fail("the card on screen differs from the toolkit's drawing at scale %g: RMSE %.4f "
                          "(at most %.2f; %s)" % (self.scale, best[0], MOST_RMSE, best[1]))
        self.row.note("card vs drawing RMSE %.4f" % best[0])
        if self.desk.hud_panel():
            self.row.fail("the HUD made an X11 window, not a layer surface")

    def take_pointer(self):
        """The compositor's own pointer (a virtual device), so it decides who
        gets it; false when there is none."""
        try:
            self.pointer = own_pointer(self.comp, WIDTH, HEIGHT)
        except (OSError, RuntimeError) as e:
            self.row.fail("no pointer device: %s" % e)
            return False
        self.row.later(self.pointer.wire.sock.close)
        return True

    def drag(self):
        """A drag moves it by the pointer's delta; the place is stored. The
        card shown, fed and under the pointer has taken no focus."""
        pointer, row = self.pointer, self.row
        centre = self.centre()
        # The compositor sends the HUD the pointer's entry, motion and button
        # in the order it had them, so the press follows the glide at once.
        glide(pointer, centre)
        if native_focused(self.comp, self.desk) is not True:
            row.fail("with the card shown and the pointer on it the native window has lost the focus")
        pointer.button(True)
        glide(pointer, (centre[0] + DRAG[0], centre[1] + DRAG[1]))
        pointer.button(False)
        want = "{%d, %d}" % (ORIGIN[0] + DRAG[0], ORIGIN[1] + DRAG[1])
        if not wait_for(lambda: self.stored().get("origin") == want, 5):
            row.fail("after a drag by %s the stored corner is %s, not %s" % (DRAG, self.stored().get("origin"), want))
        x, y, w, h = self.card
        self.card = (x + DRAG[0], y + DRAG[1], w, h)

    def focus_after_press(self):
        """A press on the card leaves the focus where it was (press_keeps_focus);
        where the compositor is known to take it whatever the layer surface
        asks, that is noted, not failed. A moment for a focus change to show,
        as nothing is to happen."""
        time.sleep(0.3)
        focused = native_focused(self.comp, self.desk)
        if self.comp.press_keeps_focus:
            if focused is not True:
                self.row.fail("after a drag on the card %s's focused window is %r"
                              % (self.comp.name, self.comp.focused_window()) if self.comp.tells_focus
                              else "after a drag on the card the native window lost the focus")
        else:
            self.row.note("native window %s after a drag on the card"
                          % ("still focused" if focused else "deactivated by %s" % self.comp.name))

    def right_click(self):
        self.pointer.button(True, BTN_RIGHT)
        self.pointer.button(False, BTN_RIGHT)
        return wait_for(self.desk.popup_menu, 5)

    def menu(self):
        """The right-click menu: open, closed by a click on the card, opened
        again beside the card (nothing covers it), and its "Lock in place"
        stores the lock."""
        pointer, row, desk = self.pointer, self.row, self.desk
        glide(pointer, self.centre(), 4)
        if self.right_click():
            pointer.button(True)
            pointer.button(False)
            if not wait_for(lambda: desk.popup_menu() is None, 5):
                row.fail("a click on the card left its menu open")
        menu = self.right_click()
        if not menu:
            row.fail("a right click on the card opened no menu")
            return
        # The menu is an X11 window: its place in logical units.
        mx, my, mw, mh = (int(round(v / self.comp.x11_scale)) for v in menu["frame"])
        m = card_margin(self.session)
        x, y, w, h = self.card
        inner = (x + m, y + m, w - 2 * m, h - 2 * m)
        if mx < inner[0] + inner[2] and inner[0] < mx + mw and my < inner[1] + inner[3] and inner[1] < my + mh:
            row.fail("the menu %s overlaps the card %s" % ((mx, my, mw, mh), inner))
        found = [None, None]

        def lock_row():
            found[1] = desk.work_shot("menu")
            found[0] = found[1] and checkbox_row(found[1], (mx, my, mw, mh), self.scale)
            return found[0]
        if not wait_for(lock_row, 5, 0.2):
            row.fail("no check box for \u201cLock in place\u201d in the card's menu (%s)" % found[1])
            found[0] = my + mh - 40
        # In steps of a few points, as a hand moves: Qt 6.8 took a click after
        # seven motions over the menu or fewer as no choice and closed it (after
        # nine it chose; Qt 6.4 chose after five). The press that opened the
        # menu came to the card's own surface: Qt had seen no pointer event.
        to = (mx + mw // 2, found[0])
        glide(pointer, to, max(12, (abs(to[0] - pointer.at[0]) + abs(to[1] - pointer.at[1])) // 4))
        pointer.button(True)
        pointer.button(False)
        if not wait_for(lambda: self.stored().get("locked") is True, 5):
            row.fail("clicking \u201cLock in place\u201d in the card's menu stored no lock (%s)" % self.stored())

    def above_x11_full_screen(self):
        """Above a full-screen X11 window."""
        xterm = self.desk.white_xterm("80x24+0+0")
        if not xterm or not self.desk.fullscreen(xterm):
            self.row.fail("no full-screen xterm")
        else:
            self.row.fail(*card_over_white(self.desk, "above-x11", self.card, self.scale,
                                           "above the full-screen X11 window"))

    def other_workspace(self):
        """On another workspace, over a white full-screen window opened there."""
        if not self.comp.switch_workspace(self.desk):
            self.row.fail("could not switch workspace")
        elif not self.desk.fullscreen(self.desk.white_xterm("80x24+0+0")):
            self.row.fail("no full-screen xterm on the other workspace")
        else:
            self.row.fail(*card_over_white(self.desk, "other-workspace", self.card, self.scale,
                                           "on the other workspace"))

    def gone_after_ride(self):
        """The ride goes silent: the card goes away 8 s later, unmapped."""
        self.feed.end()
        silent = time.monotonic()
        scaled = tuple(int(v * self.scale) for v in self.card)

        def gone():
            path = self.desk.work_shot("after-the-ride")
            return path and card_lightness(self.session, path, scaled) > 100
        if not wait_for(gone, 15, 0.5):
            self.row.fail("the card was still on screen 15 s after the last update")
        elif time.monotonic() - silent < 7:
            self.row.fail("the card went away %.1f s after the last update, before 8 s" % (time.monotonic() - silent))


def layer_checks(comp, row):
    """Every step of the native card's checks, on `comp` (not started yet;
    stopped when the row ends)."""
    row.later(comp.stop)
    if not comp.start():
        return row.fail("%s did not start: %s" % (comp.name, comp.tail()))
    run = LayerRun(comp, row)
    run.native_window_focused()
    run.start_hud()
    run.drawn_at_scale()
    if run.take_pointer():
        run.drag()
        run.focus_after_press()
        run.menu()
        run.above_x11_full_screen()
        run.other_workspace()
        run.gone_after_ride()
    return row
