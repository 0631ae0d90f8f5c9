"""wayfire, headless."""

import glob
import os
import pwd
import re
import subprocess

from .compositor import Compositor, first_workspace_gone
from .labwc import Labwc
from .screen import HEIGHT, USER, WIDTH
from .waiting import wait_for
from .wire import VirtualKeyboard


class Wayfire(Compositor):
    """Headless wayfire drawing with pixman, with XWayland, run as an
    unprivileged user (it will not run as root). The output's mode and scale
    from its config; a key bound to its workspace switcher (vswitch), pressed
    on a virtual keyboard, shows the next workspace."""
    name = "wayfire"
    shot_method = "grim (wlr-screencopy)"
    pointer_device = "hand"
    workspace_method = "F12 bound to vswitch's next workspace, pressed on a virtual keyboard (zwp_virtual_keyboard_v1)"

    def start(self):
        user = pwd.getpwnam(USER)
        os.chown(self.runtime, user.pw_uid, user.pw_gid)
        os.chmod(self.work, 0o755)
        config = os.path.join(self.work, "wayfire.ini")
        with open(config, "w") as f:
            f.write("[core]\nplugins = vswitch\nxwayland = true\nvwidth = 2\nvheight = 1\n"
                    "[vswitch]\nbinding_right = KEY_F12\nduration = 0\n"
                    "[output:HEADLESS-1]\nmode = %dx%d\nscale = %g\n"
                    % (round(WIDTH * self.scale), round(HEIGHT * self.scale), self.scale))
        env = self.base_env()
        env.update(HOME=self.runtime, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.popen(["setpriv", "--reuid=" + USER, "--regid=%d" % user.pw_gid, "--clear-groups",
                    "wayfire", "-c", config], env)
        started = wait_for(lambda: re.search(r"Starting Xwayland on (:\d+)",
                                             open(self.log.name, errors="replace").read()), 20)
        sockets = wait_for(lambda: glob.glob(os.path.join(self.runtime, "wayland-[0-9]")), 10)
        if not started or not sockets:
            return False
        self.env = dict(DISPLAY=started.group(1), WAYLAND_DISPLAY=sockets[0])
        # Its Xwayland lets only its own user in; the checks run as root.
        if not wait_for(lambda: subprocess.run(
                ["setpriv", "--reuid=" + USER, "--regid=%d" % user.pw_gid, "--clear-groups",
                 "xhost", "+si:localuser:root"], env=dict(self.base_env(), DISPLAY=self.env["DISPLAY"]),
                capture_output=True, timeout=10).returncode == 0, 10, 0.3):
            return False
        self.keyboard = VirtualKeyboard(self.env["WAYLAND_DISPLAY"])
        return True

    def screenshot(self, path):
        env = dict(self.base_env(), **self.env)
        return subprocess.run(["grim", "-s", "%g" % self.scale, path], env=env, capture_output=True,
                              timeout=20).returncode == 0

    def switch_workspace(self, desk):
        self.keyboard.tap(Labwc.WORKSPACE_KEY)
        return wait_for(lambda: first_workspace_gone(self, desk), 5, 0.3)
