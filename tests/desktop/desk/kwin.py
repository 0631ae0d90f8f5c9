"""kwin_wayland, virtual, with its session bus."""

import json
import os
import re
import shutil
import subprocess

from .compositor import Compositor
from .screen import HEIGHT, WIDTH
from .waiting import wait_for


class KWin(Compositor):
    name = "kwin_wayland"
    shot_method = "KWin's output window on an Xvfb (its X11 windowed backend), read from the Xvfb"
    workspace_method = "KWin's VirtualDesktopManager D-Bus: createDesktop, then current"
    pointer_device = "fake"
    # KWin 5.27 deactivates the focused window on a press on the card
    # whatever the layer surface asks (it never gets the keyboard either).
    press_keeps_focus = False
    VDM = ("org.kde.KWin", "/VirtualDesktopManager", "org.freedesktop.DBus.Properties")

    def start(self):
        # KWin takes its own screenshots (ScreenShot2) only when it composites
        # with OpenGL, and KWin 6 does that only on a DRM render node, which a
        # virtual machine or a container lacks. So it draws its output into a
        # window on an Xvfb of the output's size in device pixels, and the
        # Xvfb's pixels are what it shows.
        read, write = os.pipe()
        env = self.base_env()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0",
             "%dx%dx24" % (round(WIDTH * self.scale), round(HEIGHT * self.scale)), "-noreset", "-nolisten", "tcp"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True, pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            return False
        self.output_display = ":" + number
        # Its Xwayland's socket folder, which KWin does not make.
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        # The packaged binary carries a file capability that stops it here; a
        # copy has none and keeps the name KWin looks itself up by.
        binary = os.path.join(self.work, "bin", "kwin_wayland")
        os.makedirs(os.path.dirname(binary))
        shutil.copy(shutil.which("kwin_wayland"), binary)
        env_file = os.path.join(self.work, "session.env")
        # KWin 6 ignores --scale and gives an output with no physical size
        # scale 1, unless a scale was saved for it (KWin 5 reads no such file).
        config = os.path.join(self.work, ".config")
        os.makedirs(config)
        with open(os.path.join(config, "kwinoutputconfig.json"), "w") as f:
            json.dump([{"name": "outputs", "data": [{"connectorName": "X11-0", "scale": self.scale}]},
                       {"name": "setups", "data": []}], f)
        # The fake pointer device is for privileged clients only.
        env.update(XDG_CONFIG_HOME=config, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        self.popen(["dbus-run-session", "--", binary, "--x11-display", self.output_display, "--xwayland",
                    "--width", str(WIDTH), "--height", str(HEIGHT), "--scale", "%g" % self.scale,
                    "--socket", "wayland-brisolo",
                    "sh -c 'env > %s.tmp && mv %s.tmp %s && exec sleep 100000'" % (env_file, env_file, env_file)],
                   env)
        if not wait_for(lambda: os.path.exists(env_file), 30):
            return False
        session = dict(line.split("=", 1) for line in open(env_file).read().splitlines() if "=" in line)
        self.env = {k: session[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS") if k in session}
        if session.get("XAUTHORITY"):
            self.env["XAUTHORITY"] = session["XAUTHORITY"]
        self.env["WAYLAND_DISPLAY"] = os.path.join(self.runtime, "wayland-brisolo")
        self.bus = self.gio_bus()
        # KWin 6 lets X11 windows scale themselves: its Xwayland's root is in
        # device pixels. X11 programs learn that scale from Xft.dpi, which Qt
        # draws by; KWin alone sets none, so it is set here before any program
        # starts, as a desktop session's settings would.
        env = dict(self.base_env(), **self.env)
        root = re.search(r"dimensions:\s+(\d+)x", subprocess.run(["xdpyinfo"], env=env, capture_output=True,
                                                                 text=True, timeout=10).stdout)
        if not root:
            return False
        self.x11_scale = int(root.group(1)) / WIDTH
        if self.x11_scale == 1:
            return True
        # KWin runs Xwayland's session scripts as Xwayland starts; Debian's
        # merge /etc/X11/Xresources and then ~/.Xresources, and a merge of
        # ours at the same moment was lost (seen: 2 of 3 runs). So it is in
        # ~/.Xresources too, which the last of them merges.
        resource = "Xft.dpi: %d\n" % round(96 * self.x11_scale)
        with open(os.path.join(self.work, ".Xresources"), "w") as f:
            f.write(resource)
        subprocess.run(["xrdb", "-merge"], input=resource, env=env, text=True, timeout=10, check=True)
        return wait_for(lambda: "Xft.dpi" in subprocess.run(["xrdb", "-query"], env=env, capture_output=True,
                                                            text=True, timeout=10).stdout, 5)

    def screenshot(self, path):
        """The output at its own resolution."""
        env = dict(self.base_env(), DISPLAY=self.output_display)
        return subprocess.run(["import", "-window", "root", path], env=env, capture_output=True,
                              timeout=20).returncode == 0

    def desktops(self):
        (desks,) = self.bus_call(self.bus, *self.VDM, "Get", "(ss)",
                                 ("org.kde.KWin.VirtualDesktopManager", "desktops"))
        return [ident for _, ident, _ in sorted(desks)]

    def current_desktop(self):
        return self.bus_call(self.bus, *self.VDM, "Get", "(ss)", ("org.kde.KWin.VirtualDesktopManager", "current"))[0]

    def prepare(self, desk):
        # KWin starts with one virtual desktop.
        self.bus_call(self.bus, "org.kde.KWin", "/VirtualDesktopManager", "org.kde.KWin.VirtualDesktopManager",
                      "createDesktop", "(us)", (1, "second"))
        wait_for(lambda: len(self.desktops()) == 2, 5)

    def switch_workspace(self, desk):
        from gi.repository import GLib
        second = self.desktops()[1:2]
        if not second:
            return False
        self.bus_call(self.bus, *self.VDM, "Set", "(ssv)",
                      ("org.kde.KWin.VirtualDesktopManager", "current", GLib.Variant("s", second[0])))
        # Not asked of the X root: KWin 6.7 no longer shows its desktops there.
        return wait_for(lambda: self.current_desktop() == second[0], 5)
