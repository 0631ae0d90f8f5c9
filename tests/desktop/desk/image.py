"""Measures of screenshots."""

import subprocess

from .screen import COVERS, NATIVE_BG


def magick(path, crop, fmt, *ops):
    x, y, w, h = crop
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"] + list(ops)
                         + ["-format", fmt, "info:"], capture_output=True, text=True).stdout
    return [float(v) for v in out.split(",")] if out else None


def card_lightness(session, path, frame):
    """Mean lightness over the middle of the window: dark where the card is on
    top, light where a white window covers it; read by the helper the C++
    tests' reading is built into."""
    out = subprocess.run([session.tool("card_lightness"), path] + [str(v) for v in frame],
                         capture_output=True, text=True).stdout
    return int(out) if out.strip() else 255


def cover_colours(path):
    return [magick(path, spot, "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "-scale", "1x1!")
            for spot in COVERS]


def white(rgb):
    return min(rgb) > 235


def native_bg(rgb):
    want = [int(NATIVE_BG[i:i + 2], 16) for i in (0, 2, 4)]
    return all(abs(a - b) < 12 for a, b in zip(rgb, want))
