"""Pointer devices of a compositor's own seat, the way a hand moves a mouse."""

import struct
import time

from .wire import WireClient, timestamp


BTN_LEFT, BTN_RIGHT = 0x110, 0x111


class VirtualPointer:
    """A pointer device of the compositor's own seat, through the
    wlr-virtual-pointer protocol."""

    def __init__(self, display_path, width, height):
        self.wire = WireClient(display_path)
        self.size = (width, height)
        self.at = (0, 0)
        manager = self.wire.bind("zwlr_virtual_pointer_manager_v1", 1)
        self.pointer = self.wire.new_id()
        self.wire.send(manager, 0, struct.pack("<II", 0, self.pointer))  # null seat: the default one
        self.wire.roundtrip()

    @staticmethod
    def now():
        return timestamp()

    def move(self, x, y):
        self.at = (x, y)
        w, h = self.size
        self.wire.send(self.pointer, 1, struct.pack("<IIIII", self.now(), x, y, w, h))
        self.wire.send(self.pointer, 4, struct.pack("<I", self.now()))
        self.wire.roundtrip()

    def button(self, pressed, button=BTN_LEFT):
        self.wire.send(self.pointer, 2, struct.pack("<III", self.now(), button, 1 if pressed else 0))
        self.wire.send(self.pointer, 4, struct.pack("<I", self.now()))
        self.wire.roundtrip()


class HandPointer(VirtualPointer):
    """The wlroots virtual pointer moved as a mouse moves it: placed once,
    then by relative motion. labwc 0.20 tells a surface no relative motion
    for absolute moves (a tablet's), and the card is dragged by that."""

    def __init__(self, display_path, width, height):
        super().__init__(display_path, width, height)
        self.placed = False

    def move(self, x, y):
        if not self.placed:
            self.placed = True
            return super().move(x, y)
        dx, dy = x - self.at[0], y - self.at[1]
        self.at = (x, y)
        self.wire.send(self.pointer, 0, struct.pack("<Iii", self.now(), int(dx * 256), int(dy * 256)))
        self.wire.send(self.pointer, 4, struct.pack("<I", self.now()))
        self.wire.roundtrip()


class FakePointer:
    """A pointer device through KWin's fake-input protocol: one absolute move
    to start from, then relative motion, as a hand makes."""

    def __init__(self, display_path, width, height):
        self.wire = WireClient(display_path)
        self.size = (width, height)
        self.at = None
        self.pointer = self.wire.bind("org_kde_kwin_fake_input", 4)
        self.wire.send(self.pointer, 0, self.wire.string("brisolo tests") + self.wire.string("drives the pointer"))
        self.wire.roundtrip()

    @staticmethod
    def fixed(v):
        return struct.pack("<i", int(round(v * 256)))

    def move(self, x, y):
        if self.at is None:
            self.wire.send(self.pointer, 9, self.fixed(x) + self.fixed(y))  # pointer_motion_absolute
        else:
            self.wire.send(self.pointer, 1, self.fixed(x - self.at[0]) + self.fixed(y - self.at[1]))  # pointer_motion
        self.at = (x, y)
        self.wire.roundtrip()

    def button(self, pressed, button=BTN_LEFT):
        self.wire.send(self.pointer, 2, struct.pack("<II", button, 1 if pressed else 0))
        self.wire.roundtrip()


def glide(pointer, to, steps=12, pause=0.02):
    """Moves the pointer to `to` in steps, as a hand moves a mouse; a device
    that has not been placed yet (KWin's fake pointer) goes there at once."""
    if pointer.at is None:
        pointer.move(*to)
        return
    x0, y0 = pointer.at
    for i in range(1, steps + 1):
        pointer.move(x0 + (to[0] - x0) * i // steps, y0 + (to[1] - y0) * i // steps)
        time.sleep(pause)


DEVICES = {"virtual": VirtualPointer, "hand": HandPointer, "fake": FakePointer}


def own_pointer(comp, width, height):
    """The compositor's own pointer device (its pointer_device trait), in
    the top-left corner: the compositor decides who gets its motion and
    presses, as with a mouse. Raises OSError or RuntimeError where there is
    none."""
    if comp.pointer_device not in DEVICES:
        raise RuntimeError("%s has no pointer device the tests can drive" % comp.name)
    pointer = DEVICES[comp.pointer_device](comp.env["WAYLAND_DISPLAY"], width, height)
    if isinstance(pointer, VirtualPointer):
        for _ in range(3):  # the first motions of a new device may land elsewhere
            pointer.move(10, 10)
            time.sleep(0.1)
    else:
        pointer.move(10, 10)
    return pointer
