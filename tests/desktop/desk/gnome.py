"""GNOME Shell, headless, with its settings daemon."""

import json
import math
import os
import re
import shutil
import signal
import subprocess
import time

from .compositor import Compositor
from .reaping import xwayland_of
from .screen import HEIGHT, WIDTH
from .waiting import log, wait_for


class GnomeShell(Compositor):
    """Headless GNOME Shell at an output scale, with GNOME's settings daemon
    setting Xft.dpi for X11 clients as it does in a session. At a fractional
    scale, GNOME 48 needs its experimental fractional scaling and XWayland's
    native scaling (GNOME 50 on: the default); without native scaling X11
    windows are drawn at 1 and enlarged."""
    name = "gnome-shell"
    # No overlay layer: the program must choose the X11 card by itself.
    x11_card_asked = False
    shot_method = "org.gnome.Shell.Screenshot D-Bus, called under the org.gnome.SettingsDaemon.MediaKeys name"
    workspace_method = "wmctrl -s 1 (dynamic workspaces: the empty second one)"

    def __init__(self, work, scale=1, native_scaling=True, introspect=False):
        super().__init__(work, scale)
        self.native_scaling = native_scaling
        # The shell's window list on its Introspect interface, which the
        # shell answers only for GNOME's own portals, or in its unsafe mode.
        self.introspect = introspect
        # In a session at this scale: the output's at whole scales; with native
        # scaling the next whole one up (GNOME reduces them to the output's);
        # without, 1 (enlarged).
        if scale == int(scale):
            self.x11_scale = int(scale)
        else:
            self.x11_scale = math.ceil(scale) if native_scaling else 1
        self.helpers = []  # the settings daemon
        self.x_root = (WIDTH, HEIGHT)
        self.xft_dpi = None

    @staticmethod
    def version():
        """GNOME Shell's major version, or None when it is not installed."""
        if not shutil.which("gnome-shell"):
            return None
        out = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True).stdout
        m = re.search(r"(\d+)\.", out)
        return int(m.group(1)) if m else None

    def settings_env(self):
        # GSettings from a file of this run's own: the same for the shell and
        # the settings daemon, and no dconf service to start.
        return dict(GSETTINGS_BACKEND="keyfile", XDG_CONFIG_HOME=os.path.join(self.work, "config"))

    def start(self):
        keyfile = os.path.join(self.work, "config", "glib-2.0", "settings", "keyfile")
        os.makedirs(os.path.dirname(keyfile))
        # At whole scales as GNOME 48 comes (X11 windows at the output's pixels).
        features = []
        if self.scale != int(self.scale):
            features.append("scale-monitor-framebuffer")
            if self.native_scaling:
                features.append("xwayland-native-scaling")
        with open(keyfile, "w") as f:
            # A key GNOME no longer has (51) is left alone.
            f.write("[org/gnome/mutter]\nexperimental-features=%r\n" % features)
            # No banners: run as root, it shows one ("Logged in as a privileged
            # user") over the top of the screen.
            f.write("[org/gnome/desktop/notifications]\nshow-banners=false\n")
            if self.introspect:
                f.write("[org/gnome/shell]\nenabled-extensions=[%r]\n" % self.unsafe_extension())
        # Where nothing made it at boot (a fresh /tmp), mutter will not make
        # it: made as systemd-tmpfiles makes it.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.mkdir("/tmp/.X11-unix")
            os.chmod("/tmp/.X11-unix", 0o1777)
        # GNOME 51 no longer has (nor needs) the option.
        help_text = subprocess.run(["gnome-shell", "--help"], capture_output=True, text=True).stdout
        sm = " --sm-disable" if "--sm-disable" in help_text else ""
        system_bus = os.path.join(self.work, "system_bus")
        script = os.path.join(self.work, "start.sh")
        with open(script, "w") as f:
            # Its logind lookup needs a system bus; a private one will do.
            f.write("#!/bin/sh\n"
                    "dbus-daemon --session --address=unix:path=%s --nofork &\n"
                    "while [ ! -S %s ]; do sleep 0.1; done\n"
                    "export DBUS_SYSTEM_BUS_ADDRESS=unix:path=%s\n"
                    "env > %s/session.env\n"
                    "exec gnome-shell --headless --wayland --virtual-monitor %dx%d --wayland-display wayland-brisolo"
                    "%s\n" % (system_bus, system_bus, system_bus, self.work,
                              round(WIDTH * self.scale), round(HEIGHT * self.scale), sm))
        os.chmod(script, 0o755)
        env = self.base_env()
        env.update(self.settings_env(), XDG_SESSION_TYPE="wayland")
        self.popen(["dbus-run-session", "--", script], env)
        xw = wait_for(lambda: xwayland_of(self.proc.pid), 40)
        env_file = os.path.join(self.work, "session.env")
        if not xw or not os.path.exists(env_file):
            return False
        session = dict(line.split("=", 1) for line in open(env_file).read().splitlines() if "=" in line)
        self.env = dict(DISPLAY=xw[0], XAUTHORITY=xw[1], DBUS_SESSION_BUS_ADDRESS=session["DBUS_SESSION_BUS_ADDRESS"],
                        WAYLAND_DISPLAY=os.path.join(self.runtime, "wayland-brisolo"))
        self.bus = self.gio_bus()
        # The shell answers screenshot calls only from a few well-known names;
        # of those GNOME 51 still has, the media keys' (this session has none).
        self.bus_call(self.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "RequestName", "(su)", ("org.gnome.SettingsDaemon.MediaKeys", 4))
        if not wait_for(lambda: self.shell_up(), 30):
            return False
        if self.scale != 1 and not self.apply_scale():
            return False
        return self.start_settings_daemon()

    def unsafe_extension(self):
        """An extension of the tests' own that puts the shell in its unsafe
        mode (as its Looking Glass does), so that the tests may ask for its
        window list; its uuid."""
        uuid = "brisolo-tests@invalid"
        folder = os.path.join(self.work, ".local", "share", "gnome-shell", "extensions", uuid)
        os.makedirs(folder)
        with open(os.path.join(folder, "metadata.json"), "w") as f:
            json.dump({"uuid": uuid, "name": "Brisolo tests", "description": "Lets the tests list the windows",
                       "shell-version": [str(self.version())]}, f)
        with open(os.path.join(folder, "extension.js"), "w") as f:
            f.write("export default class {\n"
                    "    enable() { global.context.unsafe_mode = true; }\n"
                    "    disable() { global.context.unsafe_mode = false; }\n"
                    "}\n")
        return uuid

    def shell_up(self):
        try:
            self.bus_call(self.bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                          "(ss)", ("org.gnome.Shell", "OverviewActive"))
            return True
        except Exception:  # noqa: BLE001 - not up yet
            return False

    def display_state(self):
        return self.bus_call(self.bus, "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                             "org.gnome.Mutter.DisplayConfig", "GetCurrentState")

    def apply_scale(self):
        """The virtual monitor at self.scale, as GNOME's display settings set it."""
        serial, monitors, _, _ = self.display_state()
        (connector, _, _, _), modes, _ = monitors[0]
        mode = next(m for m in modes if m[6].get("is-current"))
        if not any(abs(s - self.scale) < 0.01 for s in mode[5]):
            self.log.write("test: scale %g is not among %s\n" % (self.scale, mode[5]))
            return False
        scale = next(s for s in mode[5] if abs(s - self.scale) < 0.01)
        from gi.repository import GLib
        config = GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})",
                              (serial, 1, [(0, 0, scale, 0, True, [(connector, mode[0], {})])], {}))
        self.bus.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                           "org.gnome.Mutter.DisplayConfig", "ApplyMonitorsConfig", config, None, 0, 10000, None)
        return wait_for(lambda: abs(self.display_state()[2][0][2] - scale) < 0.01, 10)

    def start_settings_daemon(self):
        """gsd-xsettings, which sets Xft.dpi (and XSETTINGS) from the scale;
        true once it has, with the X root's size then."""
        daemon = next((p for p in ("/usr/libexec/gsd-xsettings", "/usr/lib/gnome-settings-daemon/gsd-xsettings")
                       if os.access(p, os.X_OK)), None)
        if not daemon:
            self.log.write("test: gsd-xsettings is missing (the gnome-settings-daemon package)\n")
            return False
        env = self.base_env()
        env.update(self.env)
        env.update(self.settings_env(), GDK_BACKEND="x11", XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        env.pop("WAYLAND_DISPLAY")
        self.helpers.append(subprocess.Popen([daemon], env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                             start_new_session=True, cwd=self.work))
        x_env = dict(env, XAUTHORITY=self.env["XAUTHORITY"])

        def dpi():
            out = subprocess.run(["xrdb", "-query"], env=x_env, capture_output=True, text=True).stdout
            m = re.search(r"^Xft\.dpi:\s*(\d+)", out, re.M)
            return int(m.group(1)) if m else None

        def root():
            info = subprocess.run(["xwininfo", "-root"], env=x_env, capture_output=True, text=True).stdout
            size = [re.search(r"^\s*%s:\s+(\d+)" % k, info, re.M) for k in ("Width", "Height")]
            return tuple(int(m.group(1)) for m in size) if all(size) else None

        # The daemon may first set what it had before it learnt the scale: wait
        # for what a session at this scale has, and keep what it came to.
        x_scale = self.x11_scale
        wait_for(lambda: root() == (WIDTH * x_scale, HEIGHT * x_scale) and dpi() == 96 * x_scale, 15)
        self.x_root = root() or self.x_root
        self.xft_dpi = dpi()
        return self.xft_dpi is not None

    def stop(self):
        for p in self.helpers:
            try:
                os.killpg(p.pid, signal.SIGTERM)
                p.wait(5)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        super().stop()

    def prepare(self, desk):
        # It ends its start-up in the overview, as after a login; leave it once
        # the start-up is over, and make sure it stays left.
        from gi.repository import GLib
        wait_for(lambda: "GNOME Shell started at" in open(self.log.name, errors="replace").read(), 30)
        props = (self.bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties")

        def overview_left():
            self.bus_call(*props, "Set", "(ssv)", ("org.gnome.Shell", "OverviewActive", GLib.Variant("b", False)))
            time.sleep(1)
            return not self.bus_call(*props, "Get", "(ss)", ("org.gnome.Shell", "OverviewActive"))[0]

        wait_for(overview_left, 20)

    def native_screenshot(self, path):
        """The whole screen. At a fractional scale GNOME renders it at the next
        whole scale: its framebuffer at 1.5, enlarged ×4/3."""
        try:
            ok, _ = self.bus_call(self.bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                  "org.gnome.Shell.Screenshot", "Screenshot", "(bbs)", (False, False, path))
            return ok
        except Exception as e:  # noqa: BLE001
            log("gnome-shell screenshot:", e)
            return False

    def screenshot(self, path):
        """In the X root's pixels, where the X11 checks look, and opaque: X11
        windows' pixels come with whatever alpha they had."""
        if not self.native_screenshot(path):
            return False
        subprocess.run(["convert", path, "-alpha", "off", "-resize", "%dx%d!" % self.x_root, path], check=True)
        return True

    def switch_workspace(self, desk):
        return self.wmctrl_workspace(desk)

    def windows(self):
        """The shell's windows (with introspect): each a dict of title,
        app-id, wm-class, has-focus, ...; None while the shell refuses."""
        try:
            return list(self.bus_call(self.bus, "org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                                      "org.gnome.Shell.Introspect", "GetWindows")[0].values())
        except Exception:  # noqa: BLE001 - not in its unsafe mode yet
            return None
