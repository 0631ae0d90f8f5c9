"""A second screen under sway that comes and goes, and where the card should
be on the screens there are: the rider's place on its own screen, kept whole
on another while its own is away."""

import json
import os
import subprocess

from .screen import HEIGHT, WIDTH
from .waiting import wait_for

SECOND = "HEADLESS-2"
# The second output, right of the first, as sway's logical layout has it.
SECOND_AREA = (WIDTH, 0, WIDTH, HEIGHT)
FIRST_AREA = (0, 0, WIDTH, HEIGHT)


def outputs(comp):
    """sway's outputs: name -> (active, (x, y, w, h) logical)."""
    try:
        listed = json.loads(comp.swaymsg("-t", "get_outputs", "-r") or "[]")
    except ValueError:
        return {}
    return {o["name"]: (o.get("active", False), tuple(o["rect"][k] for k in ("x", "y", "width", "height")))
            for o in listed}


def add_second(comp):
    """HEADLESS-2 at scale 1 right of HEADLESS-1; whether sway has it."""
    comp.swaymsg("create_output")
    comp.swaymsg("output", SECOND, "mode", "%dx%d" % (WIDTH, HEIGHT), "position", str(WIDTH), "0", "scale", "1")
    return wait_for(lambda: outputs(comp).get(SECOND, (False, None))[1] == SECOND_AREA, 5)


def turn_second(comp, on):
    """Turns HEADLESS-2 off or on; whether sway did. Headless sway 1.7
    (wlroots 0.16) cannot turn one off: its log says "Failed to commit
    output" and the output stays."""
    comp.swaymsg("output", SECOND, "enable" if on else "disable")
    return wait_for(lambda: outputs(comp).get(SECOND, (None,))[0] is on, 5)


def scale_second(comp, scale):
    comp.swaymsg("output", SECOND, "scale", "%g" % scale)
    want = (WIDTH, 0, int(WIDTH / scale), int(HEIGHT / scale))
    return wait_for(lambda: outputs(comp).get(SECOND, (False, None))[1] == want, 5)


def frame_at(corner, size):
    """The frame (x, y, w, h) whose bottom-left corner is `corner`."""
    return (corner[0], corner[1] - size[1], size[0], size[1])


def carried(frame, margin, src, dst):
    """The frame whose card (the frame less `margin`) keeps the distance from
    the edges of the corner of `src` it is nearest, in `dst`, kept whole there."""
    card = [frame[0] + margin, frame[1] + margin, frame[2] - 2 * margin, frame[3] - 2 * margin]
    at = []
    for axis in (0, 1):
        start, length = card[axis], card[axis + 2]
        lo, room = src[axis], src[axis + 2]
        to_lo, to_room = dst[axis], dst[axis + 2]
        if 2 * (start - lo) + length <= room:
            v = to_lo + (start - lo)
        else:
            v = to_lo + to_room - (lo + room - (start + length)) - length
        at.append(min(max(v, to_lo), to_lo + to_room - length))
    return (at[0] - margin, at[1] - margin, frame[2], frame[3])


def kept_on(frame, margin, area):
    """The frame moved the least so its card lies whole in `area`."""
    out = list(frame)
    for axis in (0, 1):
        start, length = frame[axis] + margin, frame[axis + 2] - 2 * margin
        lo, room = area[axis], area[axis + 2]
        out[axis] += min(max(start, lo), lo + room - length) - start
    return tuple(out)


def output_shot(comp, name, scale, path):
    """One output's screenshot at its own resolution."""
    env = dict(comp.base_env(), **comp.env)
    return subprocess.run(["grim", "-o", name, "-s", "%g" % scale, path], env=env,
                          capture_output=True).returncode == 0 and os.path.exists(path)


def settings(session, home):
    """The HUD's settings file as JSON, or None."""
    try:
        with open(session.settings_file(os.path.join(home, ".config"))) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def text_rows(path, frame):
    """The middle (y, global) of each line of text in a menu at `frame` on
    the screenshot `path` (the whole layout at scale 1), top to bottom:
    rows with ink right of the check column, taller than a separator."""
    x, y, w, h = frame
    left, width = x + 28, max(1, w - 40)
    raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (width, h, left, y), "+repage",
                          "-colorspace", "Gray", "-depth", "8", "gray:-"], capture_output=True).stdout
    if len(raw) != width * h:
        return []
    rows = [raw[i * width:(i + 1) * width] for i in range(h)]
    paper = max(max(r) for r in rows)
    inked = [min(r) < paper - 60 for r in rows]
    out, start = [], None
    for i, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = i
        elif not ink and start is not None:
            if i - start >= 5:
                out.append(y + (start + i) // 2)
            start = None
    return out


def menus(desk):
    """The program's menu windows on screen, the top-level one first."""
    return sorted((w for w in desk.hud_windows() if w["kind"] == "menu"), key=lambda w: w["id"])
