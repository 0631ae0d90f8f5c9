"""weston, headless."""

import os
import re
import subprocess

from .compositor import Compositor
from .reaping import end_processes
from .screen import HEIGHT, WIDTH
from .waiting import wait_for


class Weston(Compositor):
    """weston with its desktop shell and XWayland, drawing with pixman into a
    window on an Xvfb of the output's size in device pixels (its X11 backend;
    its headless one has no input and no way to read the screen back without
    its debug protocols). It has no overlay layer for the card: the X11 card
    is what the HUD shows there. Workspaces are not checked: weston 14 has
    none; weston 10 has them (num-workspaces, Super+F1...), but a full-screen
    window stayed on screen after Super+F2, which hid a window that was not
    full-screen, so the check's full-screen windows cannot tell them apart."""
    name = "weston"
    shot_method = "weston's output window on an Xvfb (its X11 backend), read from the Xvfb"
    workspace_method = "none checked (see the Weston class)"
    workspaces = "n/a"
    background = "3a7bd5"

    def start(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0",
             "%dx%dx24" % (round(WIDTH * self.scale), round(HEIGHT * self.scale)), "-noreset", "-nolisten", "tcp"],
            env=self.base_env(), stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True, pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            return False
        self.output_display = ":" + number
        config = os.path.join(self.work, "weston.ini")
        with open(config, "w") as f:
            # No panel, no screen lock or blanking in the middle of a run.
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
                    "background-color=0xff%s\n" % self.background)
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        env = dict(self.base_env(), DISPLAY=self.output_display)
        # It starts its Xwayland when the first X client connects to the
        # display it listens on, and says which one that is.
        self.popen(["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                    "--width=%d" % WIDTH, "--height=%d" % HEIGHT, "--scale=%g" % self.scale,
                    "--socket=wayland-brisolo", "--config=" + config], env)
        listening = wait_for(lambda: re.search(r"xserver listening on display (:\d+)",
                                               open(self.log.name, errors="replace").read()), 20)
        socket_path = os.path.join(self.runtime, "wayland-brisolo")
        if not listening or not wait_for(lambda: os.path.exists(socket_path), 10):
            return False
        self.env = dict(DISPLAY=listening.group(1), WAYLAND_DISPLAY=socket_path)
        # Its X11 windows are drawn at 1 and enlarged by the output's scale.
        return True

    def stop(self):
        super().stop()
        end_processes([self.xvfb])

    def screenshot(self, path):
        """The output at its own resolution."""
        env = dict(self.base_env(), DISPLAY=self.output_display)
        return subprocess.run(["import", "-window", "root", path], env=env, capture_output=True,
                              timeout=20).returncode == 0

    def switch_workspace(self, desk):
        return False
