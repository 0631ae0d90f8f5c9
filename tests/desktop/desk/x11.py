"""Xvfb with a real X11 window manager: the X11 test desktops."""

import os
import re
import shutil
import subprocess

from .compositor import Compositor
from .reaping import end_processes
from .screen import HEIGHT, WIDTH
from .waiting import wait_for


class XServer(Compositor):
    """Xvfb with a real X11 window manager (or none), optionally xcompmgr and
    a tray: the X11 desktops riders use. The C++ tests get theirs from here
    too (`desktops.py serve`)."""
    shot_method = "import -window root"
    session_type = "x11"
    native_window = False
    # Read by the C++ tests through `serve` too: a black margin around the
    # card would show on it.
    wallpaper = "#3a7bd5"
    # Those that read their settings over a session bus (xfwm4 never starts
    # without one) or must be told to take the screen.
    NEED_BUS = ("mutter", "kwin_x11", "xfwm4")

    def __init__(self, work, wm="openbox", compositor=True, tray="none"):
        self.wm = wm.split()
        self.name = "x11-" + (self.wm[0] if self.wm else "none")
        super().__init__(work)
        self.compositor = compositor
        # "release": trayer where it is installed, else a StatusNotifierItem
        # watcher, which the C++ tests run themselves on the desktop's bus.
        if tray == "release":
            tray = "xembed" if shutil.which("trayer") else "sni"
        self.tray = tray
        self.bus_address = ""
        self.workspace_method = "i3-msg workspace 2" if self.wm[:1] == ["i3"] else "wmctrl -s 1"
        self.children = []
        self.error = ""

    def spawn(self, argv, env):
        p = subprocess.Popen(argv, env=env, stdout=self.log, stderr=subprocess.STDOUT, cwd=self.work)
        self.children.append(p)
        return p

    def x_env(self):
        return dict(self.base_env(), **self.env)

    def xprop_root(self, name):
        return subprocess.run(["xprop", "-root", name], env=self.x_env(), capture_output=True, text=True,
                              timeout=10).stdout

    def fail(self, why):
        self.error = why
        self.log.write("test: %s\n" % why)
        return False

    def start_bus(self):
        """A session bus of this desktop's own; its address."""
        if not self.bus_address:
            # These desktops have no portal backends. A portal the bus starts
            # finds none in this empty folder, rather than the machine's (KDE's,
            # for the portal test), which xdg-desktop-portal 1.16 takes for any desktop.
            no_portals = os.path.join(self.runtime, "no-portals")
            os.makedirs(no_portals, exist_ok=True)
            # The services it starts get the display: kwin_x11 has its
            # shortcut service started on the bus, which ends at once without one.
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1",
                                    "--address=unix:path=" + os.path.join(self.runtime, "bus")],
                                   env=dict(self.x_env(), XDG_DESKTOP_PORTAL_DIR=no_portals),
                                   stdout=subprocess.PIPE, stderr=self.log, cwd=self.work)
            self.children.append(bus)
            self.bus_address = bus.stdout.readline().decode().strip()
        return self.bus_address

    def start(self):
        # -noreset: by default the server resets whenever its last client
        # leaves, and a client connecting meanwhile (a window manager starting
        # while xprop polls for it) is refused.
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-screen", "0",
                                 "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp"],
                                env=self.base_env(), stdout=self.log, stderr=subprocess.STDOUT, pass_fds=(write,))
        self.children.append(xvfb)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            return self.fail("Xvfb did not start: " + self.tail())
        self.env = dict(DISPLAY=":" + number)
        wm_env = self.x_env()
        name = self.wm[0] if self.wm else ""
        if name in self.NEED_BUS or self.tray == "sni":
            if not self.start_bus():
                return self.fail("dbus-daemon did not start")
            wm_env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        if self.tray == "sni":
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        argv = list(self.wm)
        if name in ("mutter", "kwin_x11"):
            argv = [name, "--replace"] + (["--x11"] if name == "mutter" else [])
        elif name == "i3":
            # Without this first line i3 takes the file for an old one and adds a bar.
            config = os.path.join(self.work, "i3.config")
            with open(config, "w") as f:
                f.write("# i3 config file (v4)\nfont pango:monospace 8\n")
            argv += ["-c", config]
        if argv:
            manager = self.spawn(argv, wm_env)
            if not wait_for(lambda: manager.poll() is not None or "window id" in self.xprop_root(
                    "_NET_SUPPORTING_WM_CHECK"), 20):
                return self.fail("%s did not start: %s" % (" ".join(self.wm), self.tail()))
            if manager.poll() is not None:
                return self.fail("%s exited with status %d: %s" % (" ".join(self.wm), manager.returncode,
                                                                   self.tail()))
        x = self.x_env()
        if name == "kwin_x11":  # it starts with a single workspace
            subprocess.run(["wmctrl", "-n", "4"], env=x, timeout=10)
            wait_for(lambda: "= 4" in self.xprop_root("_NET_NUMBER_OF_DESKTOPS"), 5)
        wallpaper = os.path.join(self.work, "wallpaper.png")
        subprocess.run(["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "xc:" + self.wallpaper, wallpaper],
                       timeout=20)
        subprocess.run(["feh", "--no-fehbg", "--bg-fill", wallpaper], env=x, timeout=20)
        if self.tray == "xembed":
            self.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                        "--height", "28", "--SetDockType", "true", "--SetPartialStrut", "true",
                        "--transparent", "false", "--tint", "0x303030"], x)
            if not wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "^trayer$"],
                                                   env=x, capture_output=True, text=True, timeout=10).stdout, 10):
                return self.fail("trayer did not start")
        # The HUD's default place depends on the space panels keep for themselves.
        if name == "icewm" and not wait_for(lambda: 0 < self.work_area()[3] < HEIGHT, 10):
            return self.fail("icewm's taskbar did not come up")
        if self.compositor:
            self.spawn(["xcompmgr"], x)
        return True

    def work_area(self):
        """_NET_WORKAREA of the first desktop: x, y, width, height."""
        n = re.findall(r"\d+", self.xprop_root("_NET_WORKAREA").partition("=")[2])
        return tuple(int(v) for v in n[:4]) if len(n) >= 4 else (0, 0, 0, 0)

    def stop(self):
        end_processes(self.children)
        super().stop()

    def screenshot(self, path):
        return subprocess.run(["import", "-window", "root", path], env=self.x_env(), capture_output=True,
                              timeout=20).returncode == 0

    def switch_workspace(self, desk):
        if self.wm[:1] == ["i3"]:
            desk.run(["i3-msg", "workspace", "2"])
            return wait_for(lambda: desk.run(["xprop", "-root", "_NET_CURRENT_DESKTOP"]).split("=")[-1].strip()
                            == "1", 5)
        return self.wmctrl_workspace(desk)
