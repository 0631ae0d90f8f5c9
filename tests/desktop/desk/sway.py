"""sway, headless."""

import glob
import os
import pwd
import subprocess

from .compositor import Compositor
from .screen import HEIGHT, USER, WIDTH
from .waiting import wait_for


class Sway(Compositor):
    name = "sway"
    shot_method = "grim (wlr-screencopy)"
    # Its wlr virtual pointer decides which surface gets a press, as a mouse would.
    pointer = "compositor"
    pointer_device = "virtual"
    # Its headless seat has no keyboard, so GTK is never told it has the focus.
    tells_focus = True
    workspace_method = "swaymsg workspace 2"

    def start(self):
        user = pwd.getpwnam(USER)
        os.chown(self.runtime, user.pw_uid, user.pw_gid)
        os.chmod(self.work, 0o755)
        display_file = os.path.join(self.runtime, "display")
        config = os.path.join(self.work, "sway.config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 mode %dx%d position 0 0 scale %g\n"
                    % (WIDTH * self.scale, HEIGHT * self.scale, self.scale))
            f.write("xwayland force\n")
            # Its Xwayland lets only its own user in; the checks run as root.
            f.write("exec xhost +si:localuser:root && echo $DISPLAY > %s\n" % display_file)
        env = self.base_env()
        env.update(HOME=self.runtime, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.popen(["setpriv", "--reuid=" + USER, "--regid=%d" % user.pw_gid, "--clear-groups",
                    "sway", "-c", config], env)
        display = wait_for(lambda: os.path.exists(display_file) and open(display_file).read().strip(), 20)
        sockets = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        if not display or not sockets:
            return False
        self.env = dict(DISPLAY=display, WAYLAND_DISPLAY=os.path.join(self.runtime, "wayland-1"),
                        SWAYSOCK=sockets[0])
        return True

    def screenshot(self, path):
        env = self.base_env()
        env.update(self.env)
        # At the output's own resolution.
        return subprocess.run(["grim", "-s", "%g" % self.scale, path], env=env, capture_output=True,
                              timeout=20).returncode == 0

    def swaymsg(self, *args):
        env = self.base_env()
        env.update(self.env)
        return subprocess.run(["swaymsg"] + list(args), env=env, capture_output=True, text=True, timeout=10).stdout

    def switch_workspace(self, desk):
        self.swaymsg("workspace", "2")
        return wait_for(lambda: self.focused_workspace() == "2", 5)

    def focused_window(self):
        """The title of the window with the keyboard focus, or None."""
        import json
        try:
            stack = [json.loads(self.swaymsg("-t", "get_tree", "-r"))]
        except ValueError:
            return None
        while stack:
            node = stack.pop()
            if node.get("focused") and node.get("type") in ("con", "floating_con"):
                return node.get("name")
            stack += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    def focused_workspace(self):
        import json
        try:
            return next(w["name"] for w in json.loads(self.swaymsg("-t", "get_workspaces", "-r")) if w["focused"])
        except (ValueError, StopIteration):
            return None
