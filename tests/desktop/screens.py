#!/usr/bin/python3
"""The card stays where the rider put it while screens come and go, under
headless sway with two outputs (HEADLESS-1, and HEADLESS-2 right of it), for
the card on the overlay layer and for the X11 card through XWayland
(BRISOLO_HUD_CARD=x11). The rider's place is on HEADLESS-2, in a settings file
from before screens were kept with it ("origin" alone). When HEADLESS-2 is
turned off the card shows on HEADLESS-1, kept whole at its edge; turned on
again, the card is back at the rider's place. At scale 2 HEADLESS-2 is half as
large: the card keeps the corner and distance from the edges it had there,
whole on it, and at scale 1 again it is where it was. The settings file is
never written: none of this is the rider's doing.

  screens.py BUILD_DIR [layer x11]

Headless sway 1.7 cannot turn an output off (it says "Failed to commit
output"): there the rows say so and check the scale alone. Run as root (sway
runs as an unprivileged user). Exit status 0 when every row passes; each
failure is printed with what was seen, and its work folder kept."""

import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
from desk import outputs as o  # noqa: E402
from desk import MOST_RMSE, card_margin, crop, draw_reference, rmse  # noqa: E402

TOOLS = ("sway", "swaymsg", "Xwayland", "grim", "xhost", "convert", "compare",
         "/usr/lib/python3/dist-packages/websockets/__init__.py")

# The rider's place: the card's bottom-left corner on HEADLESS-2.
CORNER = (d.WIDTH + 300, 700)


def start_hud(desk, home, card):
    """The HUD on its own runtime folder and no session bus; the X11 card
    asked for, or the choice left to it."""
    env = d.hud_env(desk, home, **({"BRISOLO_HUD_CARD": "x11"} if card == "x11" else {}))
    d.start_hud(desk, env)


class LayerCard:
    """Where the card on the overlay layer is, by the outputs' own screenshots
    against the toolkit's drawing."""

    def __init__(self, comp, session, work):
        self.comp, self.session, self.work = comp, session, work
        self.size = draw_reference(session, work, 1, "000000", os.path.join(work, "probe.png"))
        self.seen = None

    def at(self, frame):
        x, y, w, h = frame
        name, area = (o.SECOND, o.outputs(self.comp).get(o.SECOND, (0, None))[1]) if x >= d.WIDTH \
            else ("HEADLESS-1", o.FIRST_AREA)
        if not area:
            return False
        scale = d.WIDTH / area[2]
        shot = os.path.join(self.work, "%s.png" % name)
        if not o.output_shot(self.comp, name, scale, shot):
            return False
        background = subprocess.run(["convert", shot, "-format", "%[hex:p{2,2}]", "info:"],
                                    capture_output=True, text=True).stdout.strip()[:6]
        reference = os.path.join(self.work, "reference-%g.png" % scale)
        draw_reference(self.session, self.work, scale, background or "000000", reference)
        local = (x - area[0], y - area[1], w, h)
        self.seen = (rmse(reference, crop(shot, local, scale, os.path.join(self.work, "crop.png"))), shot)
        return self.seen[0] <= MOST_RMSE

    def where(self):
        return "RMSE %.4f there (%s)" % self.seen if self.seen else "no screenshot"


class X11Card:
    """Where the X11 card is, by its window's frame (XWayland's root is sway's
    logical layout)."""

    def __init__(self, desk):
        self.desk = desk
        self.seen = None

    @property
    def size(self):
        panel = self.desk.hud_panel()
        return panel["frame"][2:] if panel else (0, 0)

    def at(self, frame):
        panel = self.desk.hud_panel()
        self.seen = panel and panel["frame"]
        return bool(panel) and tuple(panel["frame"]) == tuple(frame)

    def where(self):
        return "its window is at %s" % (self.seen,)


def choose_screen(comp, desk, work, failures):
    """Opens the card's menu with a right click, and chooses the first
    screen in its "Screen" submenu: its fifth line of text (after the status
    line, Background, Size and Show)."""
    pointer = d.VirtualPointer(comp.env["WAYLAND_DISPLAY"], 2 * d.WIDTH, d.HEIGHT)

    def glide(to, steps=12):
        at = pointer.at
        for i in range(1, steps + 1):
            pointer.move(at[0] + (to[0] - at[0]) * i // steps, at[1] + (to[1] - at[1]) * i // steps)
            time.sleep(0.02)
    for _ in range(3):
        pointer.move(10, 10)
        time.sleep(0.1)
    panel = desk.hud_panel()
    frame = panel["frame"] if panel else None
    if not frame:
        x, y = d.WIDTH + 300 + 150, 700 - 130  # the layer card's middle
    else:
        x, y = frame[0] + frame[2] // 2, frame[1] + frame[3] // 2
    glide((x, y))
    pointer.button(True, d.BTN_RIGHT)
    pointer.button(False, d.BTN_RIGHT)
    if not d.wait_for(lambda: o.menus(desk), 5):
        failures.append("a right click on the card opened no menu")
        return
    shot = os.path.join(work, "menu.png")
    lines = []

    def read(menu_frame):
        lines[:] = comp.screenshot(shot) and o.text_rows(shot, menu_frame) or []
        return lines
    top = o.menus(desk)[0]["frame"]
    if not d.wait_for(lambda: len(read(top)) >= 10, 5, 0.2):
        failures.append("the card's menu shows %d lines of text, not 10 or more (%s)" % (len(lines), shot))
        return
    # Over "Screen" in steps of a few points, as a hand moves: Qt 6.8 takes
    # the first motions over a menu opened from the layer card's press (which
    # Qt never saw) as no pointer there yet.
    to = (top[0] + top[2] // 2, lines[4])
    glide(to, max(12, (abs(to[0] - pointer.at[0]) + abs(to[1] - pointer.at[1])) // 4))
    if not d.wait_for(lambda: len(o.menus(desk)) >= 2, 5):
        failures.append("no \u201cScreen\u201d submenu opened (menu lines at %s, %s)" % (lines, shot))
        return
    # The pointer crossed "Show" on its way: its submenu may be open for a
    # moment before this one, so the submenu is looked up on every try.
    sub = None

    def screen_submenu():
        nonlocal sub
        sub = o.menus(desk)[-1]["frame"]
        return len(read(sub)) == 2
    if not d.wait_for(screen_submenu, 5, 0.2):
        failures.append("the \u201cScreen\u201d submenu at %s shows %d lines, not 2 (at %s; menus %s; %s)"
                        % (sub, len(lines), lines, [m["frame"] for m in o.menus(desk)], shot))
        return
    # Across to the submenu at the height of "Screen" (its first item is
    # beside it), then onto that first item.
    glide((sub[0] + 20, pointer.at[1]), 8)
    glide((sub[0] + sub[2] // 2, lines[0]), 8)
    pointer.button(True)
    pointer.button(False)
    pointer.move(10, 10)


def two_screens(card_kind, row):
    session, work = row.session, row.work
    failures, notes = row.failures, row.notes
    comp = d.Sway(work, 1)
    row.later(comp.stop)
    if not comp.start():
        return row.fail("sway did not start: %s" % comp.tail())
    if not o.add_second(comp):
        return row.fail("no second output: %s" % o.outputs(comp))
    with row.stage():
        if not row.hold_port():
            return
        feed = d.ride(row)
        desk = d.Desk(comp, work, session)
        ends = [desk.close]
        row.later(lambda: ends[-1]())
        home = os.path.join(work, "home")
        written = {"origin": "{%d, %d}" % CORNER}
        path = session.settings_file(os.path.join(home, ".config"))
        os.makedirs(os.path.dirname(path))
        with open(path, "w") as f:
            json.dump(written, f)
        start_hud(desk, home, card_kind)
        feed.start()
        m = card_margin(session)
        card = LayerCard(comp, session, work) if card_kind == "layer" else X11Card(desk)

        def placed(what, frame, seconds=10):
            if not d.wait_for(lambda: card.at(frame), seconds, 0.2):
                failures.append("%s: the card is not at %s; %s" % (what, frame, card.where()))
                return False
            return True

        def untouched(what):
            now = o.settings(session, home)
            if now != written:
                failures.append("%s: the settings file holds %s, not %s" % (what, now, written))

        # Until the first update fits it the X11 card has its initial size.
        if not d.wait_for(lambda: card.size[0] and card.at(o.frame_at(CORNER, card.size))
                          and card.size != (430, 220), 15, 0.3):
            failures.append("the card never showed at its place on %s; %s" % (o.SECOND, card.where()))
            return
        size = tuple(card.size)
        chosen = o.frame_at(CORNER, size)

        if o.turn_second(comp, False):
            off = time.monotonic()
            if placed("%s turned off" % o.SECOND, o.kept_on(chosen, m, o.FIRST_AREA)):
                notes.append("on HEADLESS-1 %.1f s after the output went" % (time.monotonic() - off))
            untouched("%s turned off" % o.SECOND)
            if not o.turn_second(comp, True):
                failures.append("sway did not turn %s on again" % o.SECOND)
            placed("%s on again" % o.SECOND, chosen)
            untouched("%s on again" % o.SECOND)
        else:
            notes.append("sway %s cannot turn a headless output off (\u201cFailed to commit output\u201d)"
                         % comp.swaymsg("-t", "get_version", "-r").split('"human_readable": "')[-1].split('"')[0])
            # The output's place after the failed commit.
            o.turn_second(comp, True)

        # Scale 2: the same corner and distances on a screen half as large.
        if not o.scale_second(comp, 2):
            failures.append("sway did not scale %s to 2: %s" % (o.SECOND, o.outputs(comp)))
        else:
            half = (d.WIDTH, 0, d.WIDTH // 2, d.HEIGHT // 2)
            placed("%s at scale 2" % o.SECOND, o.carried(chosen, m, o.SECOND_AREA, half))
            untouched("%s at scale 2" % o.SECOND)
            o.scale_second(comp, 1)
            placed("%s at scale 1 again" % o.SECOND, chosen)
            untouched("%s at scale 1 again" % o.SECOND)

        # The menu's "Screen" submenu: HEADLESS-1, the first item, puts the
        # card there at the same place, stored, and a restart keeps it.
        choose_screen(comp, desk, work, failures)
        there = o.carried(chosen, m, o.SECOND_AREA, o.FIRST_AREA)
        if placed("HEADLESS-1 chosen in the menu", there, 5):
            now = o.settings(session, home) or {}
            corner = "{%d, %d}" % (there[0], there[1] + there[3])
            if now.get("origin") != corner or (now.get("originScreen") or {}).get("name") != "HEADLESS-1":
                failures.append("HEADLESS-1 chosen in the menu: the settings file holds %s, not the origin %s "
                                "on HEADLESS-1" % (now, corner))
            notes.append("chosen in the menu: %s" % json.dumps(now, sort_keys=True))
            desk.close()
            desk = d.Desk(comp, work, session)
            ends.append(desk.close)
            if card_kind == "x11":
                card.desk = desk
            shutil.rmtree(os.path.join(work, "hud-run"))
            start_hud(desk, home, card_kind)
            placed("started again", there, 15)


def case(kind):
    if kind not in ("layer", "x11"):
        return None
    return d.Case("%s card under sway with two outputs" % kind, lambda row: two_screens(kind, row))


if __name__ == "__main__":
    d.run(__doc__, case, ["layer", "x11"], "screens", TOOLS)
