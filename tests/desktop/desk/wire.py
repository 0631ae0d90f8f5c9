"""A raw Wayland client, and the virtual keyboard the tests type with through it."""

import os
import socket
import struct
import time



def timestamp():
    """Milliseconds, as the input protocols' events carry them."""
    return int(time.monotonic() * 1000) & 0xffffffff


class WireClient:
    """A Wayland client on the raw wire, for the few requests the tests send
    to a compositor's input protocols. Requests and events are (object,
    opcode, body); ids from 2 on are ours."""

    def __init__(self, display_path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(display_path)
        self.next_id = 2
        self.buf = b""
        self.registry = self.new_id()
        self.send(1, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.globals = {}  # interface -> (name, version)
        for obj, op, body in self.roundtrip():
            if obj == self.registry and op == 0:
                name, n = struct.unpack_from("<II", body)
                version, = struct.unpack_from("<I", body, 8 + n + (-n % 4))
                self.globals[body[8:8 + n - 1].decode()] = (name, version)

    def bind(self, interface, version):
        """A new object of the global `interface`, at `version` or the compositor's if lower."""
        if interface not in self.globals:
            raise RuntimeError("no " + interface)
        name, offered = self.globals[interface]
        obj = self.new_id()
        self.send(self.registry, 0, struct.pack("<I", name) + self.string(interface)
                  + struct.pack("<II", min(version, offered), obj))
        return obj

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    @staticmethod
    def string(s):
        b = s.encode() + b"\0"
        return struct.pack("<I", len(b)) + b + b"\0" * (-len(b) % 4)

    def send(self, obj, opcode, body=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(body)) << 16 | opcode) + body)

    def roundtrip(self):
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        events = []
        while True:
            while len(self.buf) < 8 or len(self.buf) < (struct.unpack_from("<I", self.buf, 4)[0] >> 16):
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise RuntimeError("compositor closed the connection")
                self.buf += chunk
            obj, word = struct.unpack_from("<II", self.buf)
            size, op = word >> 16, word & 0xffff
            body, self.buf = self.buf[8:size], self.buf[size:]
            if obj == 1 and op == 0:
                raise RuntimeError("wayland error: %r" % body)
            if obj == callback and op == 0:
                return events
            events.append((obj, op, body))


class VirtualKeyboard:
    """A keyboard of the compositor's own seat, through the
    zwp_virtual_keyboard_v1 protocol, with a US layout the compositor
    compiles from its own xkb files."""
    KEYMAP = (b'xkb_keymap { xkb_keycodes { include "evdev+aliases(qwerty)" }; xkb_types { include "complete" }; '
              b'xkb_compat { include "complete" }; xkb_symbols { include "pc+us+inet(evdev)" }; };\0')

    def __init__(self, display_path):
        self.wire = WireClient(display_path)
        seat = self.wire.bind("wl_seat", 1)
        manager = self.wire.bind("zwp_virtual_keyboard_manager_v1", 1)
        self.keyboard = self.wire.new_id()
        self.wire.send(manager, 0, struct.pack("<II", seat, self.keyboard))
        fd = os.memfd_create("brisolo-keymap")
        try:
            os.write(fd, self.KEYMAP)
            # keymap(format xkb_v1, fd, size): the fd goes beside the message.
            body = struct.pack("<II", 1, len(self.KEYMAP))
            message = struct.pack("<II", self.keyboard, (8 + len(body)) << 16 | 0) + body
            self.wire.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, struct.pack("i", fd))])
        finally:
            os.close(fd)
        self.wire.roundtrip()

    def tap(self, key):
        for state in (1, 0):
            self.wire.send(self.keyboard, 1, struct.pack("<III", timestamp(), key, state))
            self.wire.roundtrip()


class FakeKeyboard:
    """Keys through KWin's fake-input protocol (keyboard_key, from version 4):
    the compositor takes them as a keyboard of its own seat."""

    def __init__(self, display_path):
        self.wire = WireClient(display_path)
        _, version = self.wire.globals.get("org_kde_kwin_fake_input", (0, 0))
        if version < 4:
            raise RuntimeError("KWin's fake input is version %d; keys need 4" % version)
        self.obj = self.wire.bind("org_kde_kwin_fake_input", 4)
        self.wire.send(self.obj, 0, self.wire.string("brisolo tests") + self.wire.string("presses keys"))
        self.wire.roundtrip()

    def key(self, code, pressed):
        self.wire.send(self.obj, 10, struct.pack("<II", code, 1 if pressed else 0))  # keyboard_key
        self.wire.roundtrip()

    def chord(self, *codes):
        for c in codes:
            self.key(c, True)
        for c in reversed(codes):
            self.key(c, False)

    def close(self):
        self.wire.sock.close()
