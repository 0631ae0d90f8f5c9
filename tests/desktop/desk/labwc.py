"""labwc, headless."""

import os
import re
import subprocess

from .compositor import Compositor, first_workspace_gone
from .screen import HEIGHT, WIDTH
from .waiting import wait_for
from .wire import VirtualKeyboard


class Labwc(Compositor):
    """Headless labwc drawing with pixman, with XWayland. It has no output
    settings of its own: the headless output gets its mode and scale through
    wlr-output-management (wlr-randr), as a session's output tool sets them.
    No IPC either: a key bound to GoToDesktop, pressed on a virtual keyboard
    of its seat, switches the workspace."""
    name = "labwc"
    shot_method = "grim (wlr-screencopy)"
    pointer_device = "hand"
    workspace_method = "F12 bound to GoToDesktop 2, pressed on a virtual keyboard (zwp_virtual_keyboard_v1)"
    WORKSPACE_KEY = 88  # KEY_F12

    def start(self):
        config = os.path.join(self.work, "labwc")
        os.makedirs(config)
        ready = os.path.join(self.work, "ready")
        with open(os.path.join(config, "rc.xml"), "w") as f:
            # No note of the switch on screen: it would show in screenshots.
            f.write('<?xml version="1.0"?>\n<labwc_config>\n'
                    '  <desktops number="2" popupTime="0"/>\n'
                    '  <keyboard><keybind key="F12"><action name="GoToDesktop" to="2"/></keybind></keyboard>\n'
                    '</labwc_config>\n')
        with open(os.path.join(config, "autostart"), "w") as f:
            f.write("wlr-randr --output HEADLESS-1 --custom-mode %dx%d --scale %g\n"
                    "echo \"$DISPLAY $WAYLAND_DISPLAY\" > %s.tmp && mv %s.tmp %s\n"
                    % (round(WIDTH * self.scale), round(HEIGHT * self.scale), self.scale, ready, ready, ready))
        env = self.base_env()
        env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.popen(["labwc", "-C", config], env)
        said = wait_for(lambda: os.path.exists(ready) and open(ready).read().split(), 20)
        if not said or len(said) != 2:
            return False
        self.env = dict(DISPLAY=said[0], WAYLAND_DISPLAY=os.path.join(self.runtime, said[1]))
        if not wait_for(lambda: self.output_scale() == self.scale, 5):
            self.log.write("test: the output's scale is %s, not %g\n" % (self.output_scale(), self.scale))
            return False
        # GTK learns it has the focus from the keyboard's entry: a seat with
        # no keyboard would never tell it.
        self.keyboard = VirtualKeyboard(self.env["WAYLAND_DISPLAY"])
        return True

    def output_scale(self):
        out = subprocess.run(["wlr-randr"], env=dict(self.base_env(), **self.env), capture_output=True,
                             text=True, timeout=10).stdout
        m = re.search(r"^\s*Scale:\s*([\d.]+)", out, re.M)
        return float(m.group(1)) if m else None

    def screenshot(self, path):
        env = dict(self.base_env(), **self.env)
        # At the output's own resolution.
        return subprocess.run(["grim", "-s", "%g" % self.scale, path], env=env, capture_output=True,
                              timeout=20).returncode == 0

    def switch_workspace(self, desk):
        self.keyboard.tap(self.WORKSPACE_KEY)
        return wait_for(lambda: first_workspace_gone(self, desk), 5, 0.3)
