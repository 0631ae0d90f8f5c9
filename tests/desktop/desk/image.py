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


def image_size(path):
    """A picture's width and height in pixels."""
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def rmse(a, b):
    """Root mean square difference (0..1) of two pictures of one size; 1 when
    they cannot be compared."""
    out = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"], capture_output=True, text=True).stderr
    try:
        return float(out.split("(")[1].split(")")[0])
    except (IndexError, ValueError):
        return 1.0


def crop(path, rect, scale, out):
    """The logical rect (x, y, w, h) of a screenshot at scale, opaque, into out."""
    x, y, w, h = rect
    px = [int(round(v * scale)) for v in (x, y)]
    size = [int(round(v * scale)) for v in (w, h)]
    subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (size[0], size[1], px[0], px[1]), "+repage",
                    "-alpha", "off", out], check=True)
    return out


def resized(image, size, out):
    """The picture at size (w, h) as a texture sampled bilinearly at each
    output pixel's centre: how GNOME scales a window's pixels and its own
    framebuffer. Measured: GNOME 48's screenshot of the card at 1.5 is within
    RMSE 0.005 of the drawing at 2 reduced ×0.75 and enlarged ×4/3 this way;
    the drawing at 2 unchanged is 0.026 from it."""
    subprocess.run(["convert", image, "-alpha", "off", "-virtual-pixel", "edge", "-filter", "Point", "-interpolate",
                    "Bilinear", "-distort", "Resize", "%dx%d!" % size, out], check=True)
    return out
