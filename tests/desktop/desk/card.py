"""The card a test expects: the toolkit's drawing of the ride, and the card
found on screen."""

import json
import os
import subprocess

from .feed import UPDATE
from .hud import ORIGIN
from .image import card_lightness
from .waiting import wait_for

# Root mean square difference (0..1) between the card on screen and the
# toolkit's drawing. Measured: 0.0047-0.0067 for the native card on sway and
# KWin at 1, 2 and 1.5; the X11 card through XWayland, enlarged by the
# compositor: 0.055 on sway at 2, 0.047 on KWin at 1.5.
MOST_RMSE = 0.02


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


def card_at_origin(size, origin=ORIGIN):
    """The card's frame (x, y, w, h, logical) with its bottom-left corner at origin."""
    w, h = size
    return (origin[0], origin[1] - h, w, h)


def card_over_white(desk, name, card, scale, where):
    """The card shows over a white window: dark in its middle (waits 5 s).
    Empty, or the failure."""
    seen = [255, None]

    def dark():
        path = desk.work_shot(name)
        seen[:] = [card_lightness(desk.session, path, tuple(int(v * scale) for v in card)) if path else 255, path]
        return seen[0] <= 100
    if wait_for(dark, 5, 0.3):
        return []
    return ["the card is not %s (lightness %d, %s)" % (where, seen[0], seen[1])]
