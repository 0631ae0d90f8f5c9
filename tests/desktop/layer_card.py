#!/usr/bin/python3
"""The card as a surface on the compositor's overlay layer, under headless sway
(scale 1 and 2) and kwin_wayland (scale 1 and 1.5), each with XWayland: the
steps of desk.layer_checks (the HUD chooses the layer surface by itself; the
card shows above a focused full-screen native window and a full-screen X11
window, on another workspace, drawn at the output's scale; a drag moves it by
the pointer's delta; a right click opens the menu beside it, uncovered, and
its "Lock in place" works; it goes when the ride does).

  layer_card.py BUILD_DIR [sway:1 sway:2 kwin:1 kwin:1.5 outputs]

(outputs: sway with two outputs of different scales, one growing smaller.)
The same rows for labwc (labwc_card.py runs them) and wayfire, on demand:
labwc:SCALE, wayfire:SCALE (wayfire 0.10 and later: older ones need a GPU).

Run as root (sway runs as an unprivileged user). Exit status 0 when every row
passes; each failure is printed with what was seen, and its work folder kept."""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402
from desk import outputs  # noqa: E402

# A missing one is a failure, not a skip.
TOOLS = ("sway", "swaymsg", "kwin_wayland", "Xwayland", "grim", "xhost", "dbus-run-session", "xterm", "xdotool",
         "xprop", "wmctrl", "convert", "compare", "/usr/lib/python3/dist-packages/gi/__init__.py",
         "/usr/lib/python3/dist-packages/websockets/__init__.py")
COMPOSITORS = {"sway": d.Sway, "kwin": d.KWin, "labwc": d.Labwc, "wayfire": d.Wayfire}


def two_outputs(row):
    """sway with a second output at scale 1 right of the first (at 2): a drag
    that ends on the second moves the card there, drawn at 1; when that output
    shrinks, the card is kept whole on it, and the place the rider dragged it
    to stays stored."""
    session, work = row.session, row.work
    comp = d.Sway(work, 2)
    row.later(comp.stop)
    if not comp.start():
        return row.fail("sway did not start: %s" % comp.tail())
    comp.swaymsg("create_output")
    comp.swaymsg("output", "HEADLESS-2", "mode", "%dx%d" % (d.WIDTH, d.HEIGHT), "position", str(d.WIDTH), "0",
                 "scale", "1")
    if not d.wait_for(lambda: len(json.loads(comp.swaymsg("-t", "get_outputs", "-r") or "[]")) == 2, 5):
        return row.fail("no second output")
    with row.stage():
        desk = d.Desk(comp, work, session)
        row.later(desk.close)
        feed = d.ride(row)
        home = d.hud_home(session, work)
        env = d.hud_env(desk, home)
        d.start_hud(desk, env)
        feed.start()
        w, h = d.draw_reference(session, work, 1, "000000", os.path.join(work, "probe.png"))
        card = d.card_at_origin((w, h))
        if not d.wait_for(lambda: d.stored_settings(session, home) and comp.screenshot(os.path.join(work, "first.png"))
                          and d.card_lightness(session, os.path.join(work, "first.png"),
                                               tuple(2 * v for v in card)) < 100, 15, 0.5):
            row.fail("the card never showed on the first output")

        pointer = d.own_pointer(comp, 2 * d.WIDTH, d.HEIGHT)
        row.later(pointer.wire.sock.close)
        x0, y0 = card[0] + w // 2, card[1] + h // 2
        # Glide onto the card, press, and across to the second output.
        d.glide(pointer, (x0, y0))
        pointer.button(True)
        d.glide(pointer, (x0 + 1100, y0), 30)
        pointer.button(False)
        pointer.move(20, 20)  # screenshots show the pointer
        want = "{%d, %d}" % (d.ORIGIN[0] + 1100, d.ORIGIN[1])
        if not d.wait_for(lambda: d.stored_settings(session, home).get("origin") == want, 5):
            row.fail("after a drag onto the second output the stored corner is %s, not %s"
                     % (d.stored_settings(session, home).get("origin"), want))

        # On the second output, drawn at its scale: its own screenshot, at 1.
        second = os.path.join(work, "second.png")
        local = (d.ORIGIN[0] + 1100 - d.WIDTH, d.ORIGIN[1] - h, w, h)
        best = [1.0]

        def crisp():
            env = dict(comp.base_env(), **comp.env)
            if subprocess.run(["grim", "-o", "HEADLESS-2", second], env=env, capture_output=True).returncode:
                return False
            background = subprocess.run(["convert", second, "-format", "%[hex:p{5,5}]", "info:"],
                                        capture_output=True, text=True).stdout.strip()[:6]
            reference = os.path.join(work, "reference-1.png")
            d.draw_reference(session, work, 1, background or "000000", reference)
            best[0] = d.rmse(reference, d.crop(second, local, 1, os.path.join(work, "second-crop.png")))
            return best[0] <= d.MOST_RMSE
        if not d.wait_for(crisp, 10, 0.5):
            row.fail("on the second output the card differs from the toolkit's drawing at 1: RMSE %.4f" % best[0])
        row.note("on the second output RMSE %.4f" % best[0])

    # Started again, the HUD shows it there again, on that output.
    desk = d.Desk(comp, work, session)
    row.later(desk.close)
    d.ride(row).start()
    shutil.rmtree(os.path.join(work, "hud-run"))
    d.start_hud(desk, d.hud_env(desk, home))
    best[0] = 1.0
    if not d.wait_for(crisp, 15, 0.5):
        row.fail("started again, the card is not where it was on the second output (RMSE %.4f)" % best[0])

    # The second output shrinks under the card: it is kept whole there,
    # at the same corner and distance from its edges, and the rider's
    # place stays stored as it was.
    comp.swaymsg("output", "HEADLESS-2", "mode", "800x600")
    m = d.card_margin(session)
    chosen = (d.ORIGIN[0] + 1100, d.ORIGIN[1] - h, w, h)
    shrunk = outputs.carried(chosen, m, (d.WIDTH, 0, d.WIDTH, d.HEIGHT), (d.WIDTH, 0, 800, 600))
    local = (shrunk[0] - d.WIDTH, shrunk[1], w, h)
    best[0] = 1.0
    if not d.wait_for(crisp, 10, 0.5):
        row.fail("after the second output shrank to 800x600 the card is not whole on it at %s (RMSE %.4f)"
                 % (shrunk, best[0]))
    if d.stored_settings(session, home).get("origin") != want:
        row.fail("after the second output shrank the stored corner is %s, not the rider's %s"
                 % (d.stored_settings(session, home).get("origin"), want))
    return row


def case(name):
    """sway:1, kwin:1.5, ... (a compositor at a scale), or outputs."""
    if name == "outputs":
        return d.Case("sway with two outputs at scale 2 and 1", two_outputs)
    kind, _, scale = name.partition(":")
    if kind not in COMPOSITORS:
        return None
    try:
        scale = float(scale or 1)
    except ValueError:
        return None
    return d.Case("%s at scale %g" % (kind, scale),
                  lambda row: d.layer_checks(COMPOSITORS[kind](row.work, scale), row))


if __name__ == "__main__":
    d.run(__doc__, case, ["sway:1", "sway:2", "kwin:1", "kwin:1.5", "outputs"], "layer", TOOLS)
