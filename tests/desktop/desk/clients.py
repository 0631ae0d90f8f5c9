"""Desk: the clients a test runs on one desktop, and what it reads of the HUD's windows."""

import os
import subprocess

from .reaping import end_processes
from .waiting import wait_for


class Desk:
    """X clients, the HUD and the ride on one compositor's Xwayland."""

    def __init__(self, comp, work, session):
        self.comp = comp
        self.session = session
        self.work = work
        self.env = comp.base_env()
        self.env.update(comp.env)
        self.children = []

    def run(self, argv, timeout=10):
        try:
            return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            return ""

    def spawn(self, argv, env=None, log_name=None, preexec=None):
        out = open(os.path.join(self.work, log_name), "w") if log_name else subprocess.DEVNULL
        p = subprocess.Popen(argv, env=env or self.env, stdout=out, stderr=subprocess.STDOUT if log_name else out,
                             preexec_fn=preexec)
        self.children.append(p)
        return p

    def close(self):
        end_processes(self.children)

    def hud_windows(self):
        """The program's windows on screen, read and told apart by the
        helper the C++ tests use too."""
        out = []
        for line in self.run([self.session.tool("hud_windows")]).splitlines():
            kind, wid, x, y, w, h, override, role = line.split()
            out.append(dict(kind=kind, id=int(wid), frame=(int(x), int(y), int(w), int(h)), override=override == "1",
                            role="" if role == "-" else role))
        return out

    def window_of_kind(self, kind):
        return next((w for w in self.hud_windows() if w["kind"] == kind), None)

    def hud_panel(self):
        return self.window_of_kind("card")

    def popup_menu(self):
        return self.window_of_kind("menu")

    def active_window(self):
        try:
            return int(self.run(["xdotool", "getactivewindow"]).strip() or 0)
        except ValueError:
            return 0

    def focus_window(self):
        try:
            return int(self.run(["xdotool", "getwindowfocus"]).strip() or 0)
        except ValueError:
            return 0

    def white_xterm(self, geometry):
        # Found by its process: a window manager's frame may carry its title.
        xterm = self.spawn(["xterm", "-bg", "white", "-geometry", geometry])
        wid = wait_for(lambda: self.run(["xdotool", "search", "--onlyvisible", "--pid", str(xterm.pid)]).split(), 10)
        if not wid:
            return 0
        self.run(["xdotool", "windowactivate", "--sync", wid[0]])
        return int(wid[0])

    def fullscreen(self, wid):
        self.run(["wmctrl", "-i", "-r", str(wid), "-b", "add,fullscreen"])
        self.run(["xdotool", "windowactivate", "--sync", str(wid)])
        return wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in self.run(["xprop", "-id", str(wid), "_NET_WM_STATE"]), 5)

    def shot(self, name):
        path = os.path.join(self.session.shots, "%s-%s.png" % (self.comp.name, name))
        if os.path.exists(path):
            os.remove(path)
        return path if self.comp.screenshot(path) and os.path.exists(path) else None

    def work_shot(self, name, take=None):
        """A screenshot into the work folder (name.png), by the compositor's
        screenshot or take(path); None when there is none."""
        path = os.path.join(self.work, name + ".png")
        return path if (take or self.comp.screenshot)(path) and os.path.exists(path) else None
