"""The interface every test desktop implements: started, shot, its workspaces."""

import os
import signal
import subprocess
import time

from .image import magick, native_bg, white
from .reaping import end_all_under
from .screen import COVERS
from .session import test_environment
from .waiting import wait_for


class Compositor:
    name = ""
    # What the HUD is told it runs in.
    session_type = "wayland"
    shot_method = ""
    workspace_method = ""
    # Traits the desktop checks (checks.py) go by:
    # the HUD told to show its X11 card, where it could pick another;
    x11_card_asked = True
    # a native Wayland full-screen window to be above;
    native_window = True
    # "switch": a second workspace to show (switch_workspace), or "n/a";
    workspaces = "switch"
    # "xtest": the pointer is X11's test extension; "compositor": the
    # compositor's own pointer device drives the drag and menu again.
    pointer = "xtest"
    # The native card's checks (layer_checks.py) go by these too:
    # the compositor's own pointer device: "virtual" (wlr-virtual-pointer,
    # absolute), "hand" (the same, moved relatively), "fake" (KWin's fake input);
    pointer_device = None
    # whether a press on the card leaves the focus where it was (a failure
    # where it should; noted where the compositor is known not to);
    press_keeps_focus = True
    # whether the compositor's own tree tells which window is focused
    # (focused_window), rather than the window itself.
    tells_focus = False

    def __init__(self, work, scale=1):
        self.work = work
        # Output scale; the logical size stays WIDTH x HEIGHT.
        self.scale = scale
        self.proc = None
        self.log = open(os.path.join(work, self.name + ".log"), "w")
        self.runtime = os.path.join(work, "run")
        os.makedirs(self.runtime, mode=0o700)
        self.env = {}  # DISPLAY, XAUTHORITY, WAYLAND_DISPLAY, session bus
        # X11 pixels per logical unit: 1 where the compositor enlarges X11
        # windows, the output's scale where they scale themselves.
        self.x11_scale = 1

    def popen(self, argv, env, **kw):
        self.proc = subprocess.Popen(argv, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True, cwd=self.work, **kw)

    def base_env(self):
        # No display, session bus or Qt platform but those the test starts
        # and names (comp.env).
        env = test_environment()
        env.pop("QT_QPA_PLATFORM", None)
        env.update(HOME=self.work, XDG_RUNTIME_DIR=self.runtime)
        return env

    def stop(self):
        if self.proc is not None:
            self.end_group()
        # What is not in the group, or left it (KWin starts its session's
        # program in a session of its own), still carries the desktop's
        # runtime folder.
        end_all_under(self.runtime)

    def end_group(self):
        for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 2)):
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                break
            try:
                self.proc.wait(grace)
                # Children of the group (Xwayland, buses) may outlive the leader.
                time.sleep(0.3)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def tail(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            return " | ".join(f.read().strip().splitlines()[-3:])

    # What each compositor fills in.
    def start(self):
        raise NotImplementedError

    def screenshot(self, path):
        raise NotImplementedError

    def prepare(self, desk):
        """What the desktop needs before the first window of a check."""

    def switch_workspace(self, desk):
        """Shows the second workspace; true once it is the current one."""
        raise NotImplementedError

    def gio_bus(self):
        from gi.repository import Gio
        return Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

    def bus_call(self, bus, name, path, iface, method, sig=None, args=None, timeout=10000):
        from gi.repository import GLib
        r = bus.call_sync(name, path, iface, method, GLib.Variant(sig, args) if sig else None, None, 0, timeout, None)
        return r.unpack() if r else ()

    def wmctrl_workspace(self, desk):
        desk.run(["wmctrl", "-s", "1"])
        return wait_for(lambda: desk.run(["xprop", "-root", "_NET_CURRENT_DESKTOP"]).split("=")[-1].strip() == "1", 5)


def first_workspace_gone(comp, desk):
    """For a compositor that cannot be asked which workspace it shows: true
    when the spots the first workspace's full-screen windows covered show
    neither of them (only the desktop's background)."""
    path = os.path.join(desk.work, "switched.png")
    if not comp.screenshot(path):
        return False
    spots = [magick(path, tuple(int(round(v * comp.scale)) for v in spot),
                    "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "-scale", "1x1!") for spot in COVERS]
    return all(c and not white(c) and not native_bg(c) for c in spots)
