#!/usr/bin/python3
"""The card as a surface on the compositor's overlay layer, under headless sway
(scale 1 and 2) and kwin_wayland (scale 1 and 1.5), each with XWayland: the HUD
chooses the layer surface by itself; the card shows above a focused full-screen
native window and a full-screen X11 window, on another workspace, drawn at the
output's scale (the compositor's own screenshot equals the toolkit's drawing at
that scale); a drag moves it by the pointer's delta; a right click opens the
menu beside it, uncovered, and its "Lock in place" works.

  layer_card.py BUILD_DIR [sway:1 sway:2 kwin:1 kwin:1.5 outputs]

(outputs: sway with two outputs of different scales, one growing smaller.)
The same rows for labwc (labwc_card.py runs them) and wayfire, on demand:
labwc:SCALE, wayfire:SCALE (wayfire 0.10 and later: older ones need a GPU).

Run as root (sway runs as an unprivileged user). Exit status 0 when every row
passes; each failure is printed with what was seen, and its work folder kept."""

import asyncio
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
import tools  # noqa: E402

import websockets  # noqa: E402

# A missing one is a failure, not a skip.
TOOLS = ("sway", "swaymsg", "kwin_wayland", "Xwayland", "grim", "xhost", "dbus-run-session", "xterm", "xdotool",
         "xprop", "wmctrl", "convert", "compare", "/usr/lib/python3/dist-packages/gi/__init__.py",
         "/usr/lib/python3/dist-packages/websockets/__init__.py")

# One ride update as the training application sends it, repeated so the HUD
# never sees the ride end.
UPDATE = {"cad": "90", "cadAvg": "avg 89", "cadTarget": "", "dist": "5.30", "hr": "152", "hrAvg": "avg 141",
          "left": "1:00", "next": "150 W", "paused": False, "power": 196, "powerCls": "c-ok",
          "powerColor": "#22c55e", "speed": "34.5", "stepF": 0.75, "stepLeft": 60, "target": "200",
          "time": "10:00", "wbalF": 1, "wbalKj": "20.0", "wbalLevel": "ok", "wkg": "2.6 W/kg · 80% FTP",
          "workout": True, "zone": "Z3", "zoneColor": "#22c55e"}
# The card's bottom-left corner at start (logical), and the drag.
ORIGIN = (300, 700)
DRAG = (-150, -100)
# Root mean square difference (0..1) between the card on screen and the
# toolkit's drawing. Measured: 0.0047-0.0067 for the native card on the four
# rows; the X11 card through XWayland, enlarged by the compositor: 0.055 on
# sway at 2, 0.047 on KWin at 1.5.
MOST_RMSE = 0.02
# The compositors with the wlroots virtual pointer, which also leave the focus
# where it was after a press on the card.
WLR_POINTER = ("sway", "labwc", "wayfire")


class Feed(threading.Thread):
    """Sends UPDATE twice a second to the HUD, reconnecting while it starts."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.port = port
        self.stop = threading.Event()

    def run(self):
        asyncio.run(self.ride())

    async def ride(self):
        while not self.stop.is_set():
            try:
                async with websockets.connect("ws://127.0.0.1:%d/" % self.port, open_timeout=2) as ws:
                    while not self.stop.is_set():
                        await ws.send(json.dumps(UPDATE))
                        await asyncio.sleep(0.5)
            except (OSError, websockets.exceptions.WebSocketException, asyncio.TimeoutError):
                await asyncio.sleep(0.2)


def shot(comp, desk, name):
    path = os.path.join(desk.work, name + ".png")
    return path if comp.screenshot(path) and os.path.exists(path) else None


def rmse(a, b):
    out = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"], capture_output=True, text=True).stderr
    try:
        return float(out.split("(")[1].split(")")[0])
    except (IndexError, ValueError):
        return 1.0


def crop(path, rect, scale, out):
    x, y, w, h = rect
    px = [int(round(v * scale)) for v in (x, y)]
    size = [int(round(v * scale)) for v in (w, h)]
    subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (size[0], size[1], px[0], px[1]), "+repage",
                    "-alpha", "off", out], check=True)
    return out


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


def stored_origin(session, home):
    try:
        with open(session.settings_file(os.path.join(home, ".config"))) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def end_row(feed, desk, comp):
    """The ride, the clients and the compositor of a row, ended."""
    feed.stop.set()
    if desk:
        desk.close()
    comp.stop()


def card_over_white(comp, desk, name, card, scale, where):
    """The card shows over a white window: dark in its middle (waits 5 s)."""
    seen = [255, None]

    def dark():
        path = shot(comp, desk, name)
        seen[:] = [d.card_lightness(desk.session, path, tuple(int(v * scale) for v in card)) if path else 255, path]
        return seen[0] <= 100
    if d.wait_for(dark, 5, 0.3):
        return []
    return ["the card is not %s (lightness %d, %s)" % (where, seen[0], seen[1])]


def hud_home(session, work):
    """A home for the HUD whose settings place the card's corner at ORIGIN."""
    home = os.path.join(work, "home")
    settings = session.settings_file(os.path.join(home, ".config"))
    os.makedirs(os.path.dirname(settings))
    with open(settings, "w") as f:
        json.dump({"origin": "{%d, %d}" % ORIGIN}, f)
    return home


def start_hud(desk, session, work, home):
    runtime = os.path.join(work, "hud-run")
    os.makedirs(runtime, mode=0o700)
    env = dict(desk.env, HOME=home, XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS="disabled:")
    env.pop("BRISOLO_HUD_CARD", None)  # the HUD chooses
    env.pop("XDG_CONFIG_HOME", None)
    if os.environ.get("BRISOLO_WAYLAND_DEBUG"):
        env["WAYLAND_DEBUG"] = "1"
    desk.spawn([session.program("brisolo-hud")], env=env, log_name="hud.log")


def draw_reference(session, work, scale, background, path):
    """The toolkit's drawing of UPDATE at `scale` over `background`; returns
    the card's logical width and height."""
    update_file = os.path.join(work, "update.json")
    with open(update_file, "w") as f:
        json.dump(UPDATE, f)
    size = subprocess.run([session.tool("card_picture"), update_file, "%g" % scale, background, path],
                          capture_output=True, text=True, check=True).stdout.split()
    return int(size[0]), int(size[1])


def card_margin(session):
    """The clear margin the program leaves around the card for its shadow."""
    out = subprocess.run([session.tool("card_picture"), "--margin"],
                         capture_output=True, text=True, check=True).stdout
    return int(out)


def native_focus(comp, work):
    """Whether the native window has the focus: sway's tree says (its headless
    seat has no keyboard, so GTK is never told); elsewhere the window says,
    and None before it said anything."""
    if isinstance(comp, d.Sway):
        return comp.focused_window() == "native full-screen"
    try:
        with open(os.path.join(work, "native.log")) as f:
            said = [line.split()[1] for line in f if line.startswith("active ")]
    except OSError:
        return None
    return said[-1] == "True" if said else None


def row(kind, scale, session):
    """Runs one compositor at one scale; returns the failures seen."""
    failures = []
    notes = []
    work = tempfile.mkdtemp(prefix="brisolo-layer-%s-%g-" % (kind, scale))
    comp = {"sway": d.Sway, "kwin": d.KWin, "labwc": d.Labwc, "wayfire": d.Wayfire}[kind](work, scale)
    feed = Feed(session.fact("port"))
    desk = None
    try:
        if not comp.start():
            return ["%s did not start: %s" % (kind, comp.tail())], work, notes
        desk = d.Desk(comp, work, session)
        if kind == "kwin":
            comp.prepare(desk)
        home = hud_home(session, work)
        reference = os.path.join(work, "reference.png")
        w, h = draw_reference(session, work, scale, d.NATIVE_BG, reference)
        card = (ORIGIN[0], ORIGIN[1] - h, w, h)

        # A native full-screen window, focused.
        native_env = dict(desk.env, GDK_BACKEND="wayland", NO_AT_BRIDGE="1")
        native_env.pop("DISPLAY", None)
        desk.spawn(["/usr/bin/python3", "-c", d.NATIVE_WINDOW], env=native_env, log_name="native.log")
        if not d.wait_for(lambda: native_focus(comp, work) is True, 10):
            failures.append("the native full-screen window never had the focus")

        start_hud(desk, session, work, home)
        feed.start()

        # Drawn at the output's scale, where it was placed, above the native window.
        best = [1.0, None]

        def crisp():
            path = shot(comp, desk, "card")
            if not path:
                return False
            best[:] = [rmse(reference, crop(path, card, scale, os.path.join(work, "card-crop.png"))), path]
            return best[0] <= MOST_RMSE
        if not d.wait_for(crisp, 15, 0.5):
            failures.append("the card on screen differs from the toolkit's drawing at scale %g: RMSE %.4f "
                            "(at most %.2f; %s)" % (scale, best[0], MOST_RMSE, best[1]))
        notes.append("card vs drawing RMSE %.4f" % best[0])
        if desk.hud_panel():
            failures.append("the HUD made an X11 window, not a layer surface")

        # Pointer: the compositor's own (a virtual device), so it decides who gets it.
        try:
            if kind in WLR_POINTER:
                pointer = (d.VirtualPointer if kind == "sway" else d.HandPointer)(
                    comp.env["WAYLAND_DISPLAY"], d.WIDTH, d.HEIGHT)
                for _ in range(3):  # the first motions of a new device may land elsewhere
                    pointer.move(10, 10)
                    time.sleep(0.1)
            else:
                pointer = d.FakePointer(comp.env["WAYLAND_DISPLAY"], d.WIDTH, d.HEIGHT)
                pointer.move(10, 10)
        except (OSError, RuntimeError) as e:
            failures.append("no pointer device: %s" % e)
            return failures, work, notes

        def glide(to, steps=12):
            x0, y0 = pointer.at
            for i in range(1, steps + 1):
                pointer.move(x0 + (to[0] - x0) * i // steps, y0 + (to[1] - y0) * i // steps)
                time.sleep(0.02)

        # A drag moves it by the pointer's delta; the place is stored.
        centre = (card[0] + w // 2, card[1] + h // 2)
        # The compositor sends the HUD the pointer's entry, motion and button
        # in the order it had them, so the press follows the glide at once.
        glide(centre)
        # The card shown, fed and under the pointer has taken no focus.
        if native_focus(comp, work) is not True:
            failures.append("with the card shown and the pointer on it the native window has lost the focus")
        pointer.button(True)
        glide((centre[0] + DRAG[0], centre[1] + DRAG[1]))
        pointer.button(False)
        want = "{%d, %d}" % (ORIGIN[0] + DRAG[0], ORIGIN[1] + DRAG[1])
        if not d.wait_for(lambda: stored_origin(session, home).get("origin") == want, 5):
            failures.append("after a drag by %s the stored corner is %s, not %s"
                            % (DRAG, stored_origin(session, home).get("origin"), want))
        card = (card[0] + DRAG[0], card[1] + DRAG[1], w, h)
        centre = (card[0] + w // 2, card[1] + h // 2)

        # A press on the card: sway, labwc and KWin 6.3 leave the focus where it was;
        # KWin 5.27 deactivates the focused window whatever the layer surface
        # asks (it never gets the keyboard either), which is noted, not failed. A
        # moment for a focus change to show, as nothing is to happen.
        time.sleep(0.3)
        if kind in WLR_POINTER:
            if native_focus(comp, work) is not True:
                failures.append("after a drag on the card sway's focused window is %r" % comp.focused_window()
                                if kind == "sway" else "after a drag on the card the native window lost the focus")
        else:
            notes.append("native window %s after a drag on the card"
                         % ("still focused" if native_focus(comp, work) else "deactivated by KWin"))

        # The right-click menu: open, beside the card (nothing covers it),
        # closed by a click on the card, and usable.
        def right_click():
            pointer.button(True, d.BTN_RIGHT)
            pointer.button(False, d.BTN_RIGHT)
            return d.wait_for(desk.popup_menu, 5)
        glide(centre, 4)
        if right_click():
            pointer.button(True)
            pointer.button(False)
            if not d.wait_for(lambda: desk.popup_menu() is None, 5):
                failures.append("a click on the card left its menu open")
        menu = right_click()
        if not menu:
            failures.append("a right click on the card opened no menu")
        else:
            # The menu is an X11 window: its place in logical units.
            mx, my, mw, mh = (int(round(v / comp.x11_scale)) for v in menu["frame"])
            m = card_margin(session)
            inner = (card[0] + m, card[1] + m, w - 2 * m, h - 2 * m)
            if mx < inner[0] + inner[2] and inner[0] < mx + mw and my < inner[1] + inner[3] and inner[1] < my + mh:
                failures.append("the menu %s overlaps the card %s" % ((mx, my, mw, mh), inner))
            found = [None, None]

            def lock_row():
                found[1] = shot(comp, desk, "menu")
                found[0] = found[1] and checkbox_row(found[1], (mx, my, mw, mh), scale)
                return found[0]
            if not d.wait_for(lock_row, 5, 0.2):
                failures.append("no check box for \u201cLock in place\u201d in the card's menu (%s)" % found[1])
                found[0] = my + mh - 40
            # In steps of a few points, as a hand moves: Qt 6.8 took a click after
            # seven motions over the menu or fewer as no choice and closed it (after
            # nine it chose; Qt 6.4 chose after five). The press that opened the
            # menu came to the card's own surface: Qt had seen no pointer event.
            to = (mx + mw // 2, found[0])
            glide(to, max(12, (abs(to[0] - pointer.at[0]) + abs(to[1] - pointer.at[1])) // 4))
            pointer.button(True)
            pointer.button(False)
            if not d.wait_for(lambda: stored_origin(session, home).get("locked") is True, 5):
                failures.append("clicking \u201cLock in place\u201d in the card's menu stored no lock (%s)"
                                % stored_origin(session, home))

        # Above a full-screen X11 window, then on another workspace over a
        # white full-screen window opened there.
        xterm = desk.white_xterm("80x24+0+0")
        if not xterm or not desk.fullscreen(xterm):
            failures.append("no full-screen xterm")
        else:
            failures += card_over_white(comp, desk, "above-x11", card, scale, "above the full-screen X11 window")
        if not comp.switch_workspace(desk):
            failures.append("could not switch workspace")
        elif not desk.fullscreen(desk.white_xterm("80x24+0+0")):
            failures.append("no full-screen xterm on the other workspace")
        else:
            failures += card_over_white(comp, desk, "other-workspace", card, scale, "on the other workspace")

        # The ride goes silent: the card goes away 8 s later, unmapped.
        feed.stop.set()
        silent = time.monotonic()

        def gone():
            path = shot(comp, desk, "after-the-ride")
            return path and d.card_lightness(desk.session, path, tuple(int(v * scale) for v in card)) > 100
        if not d.wait_for(gone, 15, 0.5):
            failures.append("the card was still on screen 15 s after the last update")
        elif time.monotonic() - silent < 7:
            failures.append("the card went away %.1f s after the last update, before 8 s"
                            % (time.monotonic() - silent))
        return failures, work, notes
    finally:
        end_row(feed, desk, comp)


def two_outputs(session):
    """sway with a second output at scale 1 right of the first (at 2): a drag
    that ends on the second moves the card there, drawn at 1; when that output
    shrinks, the card is kept whole on it."""
    failures = []
    notes = []
    work = tempfile.mkdtemp(prefix="brisolo-layer-outputs-")
    comp = d.Sway(work, 2)
    feed = Feed(session.fact("port"))
    desk = None
    try:
        if not comp.start():
            return ["sway did not start: %s" % comp.tail()], work, notes
        comp.swaymsg("create_output")
        comp.swaymsg("output", "HEADLESS-2", "mode", "%dx%d" % (d.WIDTH, d.HEIGHT), "position", str(d.WIDTH), "0",
                     "scale", "1")
        if not d.wait_for(lambda: len(json.loads(comp.swaymsg("-t", "get_outputs", "-r") or "[]")) == 2, 5):
            return ["no second output"], work, notes
        desk = d.Desk(comp, work, session)
        home = hud_home(session, work)
        start_hud(desk, session, work, home)
        feed.start()
        probe = os.path.join(work, "probe.png")
        w, h = draw_reference(session, work, 1, "000000", probe)
        card = (ORIGIN[0], ORIGIN[1] - h, w, h)
        if not d.wait_for(lambda: stored_origin(session, home) and comp.screenshot(os.path.join(work, "first.png"))
                          and d.card_lightness(desk.session, os.path.join(work, "first.png"),
                                               tuple(2 * v for v in card)) < 100, 15, 0.5):
            failures.append("the card never showed on the first output")

        pointer = d.VirtualPointer(comp.env["WAYLAND_DISPLAY"], 2 * d.WIDTH, d.HEIGHT)
        for _ in range(3):
            pointer.move(10, 10)
            time.sleep(0.1)
        x0, y0 = card[0] + w // 2, card[1] + h // 2
        steps = 30
        # Glide onto the card, press, and across to the second output.
        for i in range(1, 13):
            pointer.move(10 + (x0 - 10) * i // 12, 10 + (y0 - 10) * i // 12)
            time.sleep(0.02)
        pointer.button(True)
        for i in range(1, steps + 1):
            pointer.move(x0 + 1100 * i // steps, y0)
            time.sleep(0.02)
        pointer.button(False)
        pointer.move(20, 20)  # screenshots show the pointer
        want = "{%d, %d}" % (ORIGIN[0] + 1100, ORIGIN[1])
        if not d.wait_for(lambda: stored_origin(session, home).get("origin") == want, 5):
            failures.append("after a drag onto the second output the stored corner is %s, not %s"
                            % (stored_origin(session, home).get("origin"), want))

        # On the second output, drawn at its scale: its own screenshot, at 1.
        second = os.path.join(work, "second.png")
        local = (ORIGIN[0] + 1100 - d.WIDTH, ORIGIN[1] - h, w, h)
        best = [1.0]

        def crisp():
            env = dict(comp.base_env(), **comp.env)
            if subprocess.run(["grim", "-o", "HEADLESS-2", second], env=env, capture_output=True).returncode:
                return False
            background = subprocess.run(["convert", second, "-format", "%[hex:p{5,5}]", "info:"],
                                        capture_output=True, text=True).stdout.strip()[:6]
            reference = os.path.join(work, "reference-1.png")
            draw_reference(session, work, 1, background or "000000", reference)
            best[0] = rmse(reference, crop(second, local, 1, os.path.join(work, "second-crop.png")))
            return best[0] <= MOST_RMSE
        if not d.wait_for(crisp, 10, 0.5):
            failures.append("on the second output the card differs from the toolkit's drawing at 1: RMSE %.4f"
                            % best[0])
        notes.append("on the second output RMSE %.4f" % best[0])

        # Started again, the HUD shows it there again, on that output.
        desk.close()
        desk = d.Desk(comp, work, session)
        shutil.rmtree(os.path.join(work, "hud-run"))
        start_hud(desk, session, work, home)
        best[0] = 1.0
        if not d.wait_for(crisp, 15, 0.5):
            failures.append("started again, the card is not where it was on the second output (RMSE %.4f)" % best[0])

        # The second output shrinks under the card: it is kept whole there.
        comp.swaymsg("output", "HEADLESS-2", "mode", "800x600")

        m = card_margin(session)

        def kept():
            o = stored_origin(session, home).get("origin", "")
            try:
                x, y = (int(v) for v in o.strip("{}").split(","))
            except ValueError:
                return False
            frame = (x, y - h, w, h)
            return (frame[0] + m >= d.WIDTH and frame[0] + w - m <= d.WIDTH + 800
                    and frame[1] + m >= 0 and frame[1] + h - m <= 600)
        if not d.wait_for(kept, 5):
            failures.append("after the second output shrank to 800x600 the stored corner is %s: not whole on it"
                            % stored_origin(session, home).get("origin"))
        return failures, work, notes
    finally:
        end_row(feed, desk, comp)


def main(argv):
    d.end_cleanly_on_term()
    if len(argv) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    session = d.Session(os.path.abspath(argv[0]))
    missing = tools.missing(TOOLS)
    if missing:
        print("FAIL " + missing)
        return 1
    rows = argv[1:] or ["sway:1", "sway:2", "kwin:1", "kwin:1.5", "outputs"]
    failed = False
    for name in rows:
        kind, _, scale = name.partition(":")
        t0 = time.monotonic()
        if kind == "outputs":
            failures, work, notes = two_outputs(session)
            kind, scale = "sway with two outputs", "2 and 1"
        else:
            failures, work, notes = row(kind, float(scale or 1), session)
        seconds = time.monotonic() - t0
        failed |= d.report_row("%s at scale %s" % (kind, scale), seconds, failures, work, notes)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
