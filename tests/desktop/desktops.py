#!/usr/bin/python3
"""The one test desktop: Xvfb with an X11 window manager, and headless
Wayland compositors (sway, kwin_wayland, GNOME Shell, labwc, weston), behind one interface
(`Compositor`): starting them, their screenshots, workspaces and pointers;
`Desk` for the clients on them; `check` for the desktop checks every one of
them gets (above a focused full-screen window, every workspace, the focus
never taken, a drag, the menu).

Run as a program:
  desktops.py [NAME...]   the checks as a table, on demand (see
                          scripts/wayland-desktops.sh); NAME from DESKTOPS
  desktops.py serve ...   one X11 desktop for the C++ tests (tests/support/XDesktop)

In CI: window_managers.py (every X11 window manager), layer_card.py (the
card on the compositors' overlay layer), layer_fallback.py (the X11 card
when that one is lost), gnome_card.py (GNOME Shell), labwc_card.py (the card on
labwc's overlay layer), weston_card.py (the X11 card under weston)."""

import fcntl
import glob
import json
import math
import os
import pwd
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("BRISOLO_BUILD_DIR", os.path.join(ROOT, "build")))
SHOTS = os.path.join(BUILD, "wayland-desktops")
PORT_LOCK = "/tmp/brisolo-port.lock"


def fact(name):
    """One of the program's facts, as the build writes them from its own
    constants (tests/helpers/facts.cpp): "port", the feed's; "settings", where
    the settings file is under the config folder."""
    with open(os.path.join(BUILD, "facts.json")) as f:
        return json.load(f)[name]


def offered(package):
    """The version of package this release's package lists offer, as
    scripts/setup.sh reads them before it installs; None where there is none."""
    out = subprocess.run([os.path.join(ROOT, "scripts", "setup.sh"), "--offered", package],
                         capture_output=True, text=True)
    return out.stdout.strip() or None if out.returncode == 0 else None


def version_at_least(version, oldest):
    """Whether Debian's version ordering puts version at or after oldest."""
    return subprocess.run(["dpkg", "--compare-versions", version, "ge", oldest]).returncode == 0


def settings_file(config):
    """The HUD's settings file under the config folder `config`."""
    return os.path.join(config, fact("settings"))

WIDTH, HEIGHT = 1280, 800
# sway will not run as root.
USER = "nobody"
# Spots no HUD position in this run reaches, two of them outside the xterm's
# normal place: there only a window covering the whole screen shows.
COVERS = [(100, 200, 200, 100), (10, 700, 100, 80), (1150, 100, 100, 80)]  # x, y, w, h
NATIVE_BG = "ffffc0"  # light yellow: the native client, not the xterm under it
# A native Wayland full-screen window. foot 1.13 dies of a division by zero on
# kwin_wayland's virtual output (its physical size is -1 x -1); GTK copes.
NATIVE_WINDOW = """
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
css = Gtk.CssProvider()
css.load_from_data(b"window { background-color: #%s; }")
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
w = Gtk.Window(title="native full-screen")
w.connect("destroy", Gtk.main_quit)
# Whether it has the focus, each time that changes: what a test reads to know
# that nothing took it.
w.connect("notify::is-active", lambda w, _: print("active", w.is_active(), flush=True))
w.fullscreen()
w.show_all()
Gtk.main()
""" % NATIVE_BG


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def wait_for(ready, seconds, step=0.1):
    end = time.monotonic() + seconds
    while True:
        value = ready()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def descendants(pid):
    """Every process below pid, from /proc."""
    children = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(stat.split("/")[2]))
        except (OSError, IndexError, ValueError):
            pass
    out, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            out.append(child)
            todo.append(child)
    return out


def alive(pid):
    """Running, not a zombie waiting for its parent."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def started_under(runtime):
    """Every process whose environment names `runtime` as XDG_RUNTIME_DIR:
    what a desktop started, whatever session or group it moved itself to."""
    wanted = b"XDG_RUNTIME_DIR=" + os.fsencode(runtime)
    found = []
    for environ in glob.glob("/proc/[0-9]*/environ"):
        pid = int(environ.split("/")[2])
        try:
            with open(environ, "rb") as f:
                if pid != os.getpid() and wanted in f.read().split(b"\0") and alive(pid):
                    found.append(pid)
        except OSError:
            pass  # gone already
    return found


def end_all_under(runtime):
    """Ends what started_under finds: asked first, then killed."""
    left = started_under(runtime)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in left:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        wait_for(lambda: not any(alive(p) for p in left), 2, 0.05)
        left = [p for p in left if alive(p)]
        if not left:
            return


def end_processes(procs, grace=3):
    """Ends the processes started, the last first: asked, then killed."""
    for p in reversed(procs):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(grace)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def xwayland_of(pid):
    """DISPLAY and XAUTHORITY of the Xwayland a compositor started."""
    for child in descendants(pid):
        try:
            with open("/proc/%d/cmdline" % child, "rb") as f:
                argv = f.read().decode(errors="replace").split("\0")
        except OSError:
            continue
        if os.path.basename(argv[0]) != "Xwayland":
            continue
        display = next((a for a in argv if re.fullmatch(r":\d+", a)), None)
        auth = argv[argv.index("-auth") + 1] if "-auth" in argv else ""
        if display:
            return display, auth
    return None


class Compositor:
    name = ""
    # What the HUD is told it runs in.
    session_type = "wayland"
    shot_method = ""
    workspace_method = ""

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
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                            "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "SWAYSOCK")}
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


class XServer(Compositor):
    """Xvfb with a real X11 window manager (or none), optionally xcompmgr and
    a tray: the X11 desktops riders use. The C++ tests get theirs from here
    too (`desktops.py serve`)."""
    shot_method = "import -window root"
    session_type = "x11"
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


class Sway(Compositor):
    name = "sway"
    shot_method = "grim (wlr-screencopy)"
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


class KWin(Compositor):
    name = "kwin_wayland"
    shot_method = "KWin's output window on an Xvfb (its X11 windowed backend), read from the Xvfb"
    workspace_method = "KWin's VirtualDesktopManager D-Bus: createDesktop, then current"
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


class GnomeShell(Compositor):
    """Headless GNOME Shell at an output scale, with GNOME's settings daemon
    setting Xft.dpi for X11 clients as it does in a session. At a fractional
    scale, GNOME 48 needs its experimental fractional scaling and XWayland's
    native scaling (GNOME 50 on: the default); without native scaling X11
    windows are drawn at 1 and enlarged."""
    name = "gnome-shell"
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


class Labwc(Compositor):
    """Headless labwc drawing with pixman, with XWayland. It has no output
    settings of its own: the headless output gets its mode and scale through
    wlr-output-management (wlr-randr), as a session's output tool sets them.
    No IPC either: a key bound to GoToDesktop, pressed on a virtual keyboard
    of its seat, switches the workspace."""
    name = "labwc"
    shot_method = "grim (wlr-screencopy)"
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
    workspaces = False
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


class Wayfire(Compositor):
    """Headless wayfire drawing with pixman, with XWayland, run as an
    unprivileged user (it will not run as root). The output's mode and scale
    from its config; a key bound to its workspace switcher (vswitch), pressed
    on a virtual keyboard, shows the next workspace."""
    name = "wayfire"
    shot_method = "grim (wlr-screencopy)"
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


BTN_LEFT, BTN_RIGHT = 0x110, 0x111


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


class VirtualPointer:
    """A pointer device of the compositor's own seat, through the
    wlr-virtual-pointer protocol."""

    def __init__(self, display_path, width, height):
        self.wire = WireClient(display_path)
        self.size = (width, height)
        self.at = (0, 0)
        manager = self.wire.bind("zwlr_virtual_pointer_manager_v1", 1)
        self.pointer = self.wire.new_id()
        self.wire.send(manager, 0, struct.pack("<II", 0, self.pointer))  # null seat: the default one
        self.wire.roundtrip()

    @staticmethod
    def now():
        return int(time.monotonic() * 1000) & 0xffffffff

    def move(self, x, y):
        self.at = (x, y)
        w, h = self.size
        self.wire.send(self.pointer, 1, struct.pack("<IIIII", self.now(), x, y, w, h))
        self.wire.send(self.pointer, 4, struct.pack("<I", self.now()))
        self.wire.roundtrip()

    def button(self, pressed, button=BTN_LEFT):
        self.wire.send(self.pointer, 2, struct.pack("<III", self.now(), button, 1 if pressed else 0))
        self.wire.send(self.pointer, 4, struct.pack("<I", self.now()))
        self.wire.roundtrip()


class HandPointer(VirtualPointer):
    """The wlroots virtual pointer moved as a mouse moves it: placed once,
    then by relative motion. labwc 0.20 tells a surface no relative motion
    for absolute moves (a tablet's), and the card is dragged by that."""

    def __init__(self, display_path, width, height):
        super().__init__(display_path, width, height)
        self.placed = False

    def move(self, x, y):
        if not self.placed:
            self.placed = True
            return super().move(x, y)
        dx, dy = x - self.at[0], y - self.at[1]
        self.at = (x, y)
        self.wire.send(self.pointer, 0, struct.pack("<Iii", self.now(), int(dx * 256), int(dy * 256)))
        self.wire.send(self.pointer, 4, struct.pack("<I", self.now()))
        self.wire.roundtrip()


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
            self.wire.send(self.keyboard, 1, struct.pack("<III", VirtualPointer.now(), key, state))
            self.wire.roundtrip()


class FakePointer:
    """A pointer device through KWin's fake-input protocol: one absolute move
    to start from, then relative motion, as a hand makes."""

    def __init__(self, display_path, width, height):
        self.wire = WireClient(display_path)
        self.size = (width, height)
        self.at = None
        self.pointer = self.wire.bind("org_kde_kwin_fake_input", 4)
        self.wire.send(self.pointer, 0, self.wire.string("brisolo tests") + self.wire.string("drives the pointer"))
        self.wire.roundtrip()

    @staticmethod
    def fixed(v):
        return struct.pack("<i", int(round(v * 256)))

    def move(self, x, y):
        if self.at is None:
            self.wire.send(self.pointer, 9, self.fixed(x) + self.fixed(y))  # pointer_motion_absolute
        else:
            self.wire.send(self.pointer, 1, self.fixed(x - self.at[0]) + self.fixed(y - self.at[1]))  # pointer_motion
        self.at = (x, y)
        self.wire.roundtrip()

    def button(self, pressed, button=BTN_LEFT):
        self.wire.send(self.pointer, 2, struct.pack("<II", button, 1 if pressed else 0))
        self.wire.roundtrip()


class Desk:
    """X clients, the HUD and the ride on one compositor's Xwayland."""

    def __init__(self, comp, work):
        self.comp = comp
        self.work = work
        self.env = comp.base_env()
        self.env.update(comp.env)
        self.children = []

    def run(self, argv, timeout=10):
        try:
            return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            return ""

    def spawn(self, argv, env=None, log_name=None):
        out = open(os.path.join(self.work, log_name), "w") if log_name else subprocess.DEVNULL
        p = subprocess.Popen(argv, env=env or self.env, stdout=out, stderr=subprocess.STDOUT if log_name else out)
        self.children.append(p)
        return p

    def close(self):
        end_processes(self.children)

    def hud_windows(self):
        """The program's windows on screen, read and told apart by the
        helper the C++ tests use too."""
        out = []
        for line in self.run([os.path.join(BUILD, "tests", "hud_windows")]).splitlines():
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
        path = os.path.join(SHOTS, "%s-%s.png" % (self.comp.name, name))
        if os.path.exists(path):
            os.remove(path)
        return path if self.comp.screenshot(path) and os.path.exists(path) else None


def report_row(name, seconds, failures, work, notes):
    """One test row's PASS or FAIL line, its failures below; a passed row's
    files go unless BRISOLO_KEEP_FILES is set. Whether it failed."""
    if failures:
        print("FAIL %s (%d s; %s; files in %s):" % (name, seconds, "; ".join(notes), work))
        for f in failures:
            print("  - " + f)
    else:
        print("PASS %s (%d s; %s)" % (name, seconds, "; ".join(notes)))
        if not os.environ.get("BRISOLO_KEEP_FILES"):
            shutil.rmtree(work, ignore_errors=True)
    sys.stdout.flush()
    return bool(failures)


def magick(path, crop, fmt, *ops):
    x, y, w, h = crop
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"] + list(ops)
                         + ["-format", fmt, "info:"], capture_output=True, text=True).stdout
    return [float(v) for v in out.split(",")] if out else None


def card_lightness(path, frame):
    """Mean lightness over the middle of the window: dark where the card is on
    top, light where a white window covers it; read by the helper the C++
    tests' reading is built into."""
    out = subprocess.run([os.path.join(BUILD, "tests", "card_lightness"), path] + [str(v) for v in frame],
                         capture_output=True, text=True).stdout
    return int(out) if out.strip() else 255


def cover_colours(path):
    return [magick(path, spot, "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "-scale", "1x1!")
            for spot in COVERS]


def card_on_top(desk, name, cover_ok):
    """True when a screenshot shows the card over whatever covers the screen;
    cover_ok(rgb) says the covering window is really there, in every spot."""
    last = None
    end = time.monotonic() + 5
    # Three looks at least: a screenshot of headless GNOME at 2560x1600, drawn
    # in software, took 2-5 s on a busy machine, and the first one after a
    # window went full-screen mostly still showed it as it was.
    looks = 0
    while time.monotonic() < end or looks < 3:
        looks += 1
        hud = desk.hud_panel()
        path = desk.shot(name)
        if hud and path:
            rgb = cover_colours(path)
            last = (card_lightness(path, hud["frame"]), rgb, path)
            if all(c and cover_ok(c) for c in rgb) and last[0] < 100:
                return True, last
        time.sleep(0.2)
    return False, last


def seen_text(seen):
    if not seen:
        return "no screenshot with the HUD on it"
    return "card lightness %d, covering spots %s" % (
        seen[0], " ".join("(%s)" % ",".join("%d" % v for v in c) if c else "(none)" for c in seen[1]))


def white(rgb):
    return min(rgb) > 235


def native_bg(rgb):
    want = [int(NATIVE_BG[i:i + 2], 16) for i in (0, 2, 4)]
    return all(abs(a - b) < 12 for a, b in zip(rgb, want))


def status_item_host(comp, desk):
    """Where the status item can show here: the program picks an XEmbed tray
    or a StatusNotifierItem watcher on the session bus."""
    hosts = []
    if desk.window_of_kind("tray"):
        hosts.append("embedded in an XEmbed tray")
    bus = "DBUS_SESSION_BUS_ADDRESS" in comp.env
    if bus:
        (owned,) = comp.bus_call(comp.gio_bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "NameHasOwner", "(s)", ("org.kde.StatusNotifierWatcher",))
        if owned:
            hosts.append("a StatusNotifierItem watcher is on the session bus")
    if hosts:
        return ", ".join(hosts)
    return "no host (no XEmbed tray, %s)" % ("no StatusNotifierItem watcher" if bus else "no session bus")


def compositor_pointer(desk, comp, target, focus_check):
    """The drag and the right click again, through the compositor's own pointer
    (a wlr virtual pointer device) rather than XTEST, so the compositor decides
    which surface gets them: over target full-screen, then tiled. The pointer
    comes from the window beneath, gliding as a hand moves it: a press right
    after a single motion that jumps onto any X11 window is lost on sway (seen
    with xev too: only the release arrives)."""
    try:
        vp = VirtualPointer(comp.env["WAYLAND_DISPLAY"], WIDTH, HEIGHT)
    except (OSError, RuntimeError) as e:
        return "sway's own pointer: none (%s)" % e

    def glide(to, steps=20):
        x0, y0 = vp.at
        for i in range(1, steps + 1):
            vp.move(x0 + (to[0] - x0) * i // steps, y0 + (to[1] - y0) * i // steps)
            time.sleep(0.02)

    def drag():
        vp.move(10, 10)
        time.sleep(0.3)
        x, y, w, h = desk.hud_panel()["frame"]
        centre = (x + w // 2, y + h // 2)
        glide(centre)
        time.sleep(0.2)
        vp.button(True)
        glide((centre[0] - 120, centre[1] - 80), 10)
        vp.button(False)
        if wait_for(lambda: (desk.hud_panel() or {}).get("frame", (0, 0))[:2] == (x - 120, y - 80), 3):
            return "yes"
        return "**no** (%s -> %s)" % ((x, y), (desk.hud_panel() or {}).get("frame", ())[:2])

    found = []
    try:
        for _ in range(3):  # the first motions of a new device may land elsewhere
            vp.move(10, 10)
            time.sleep(0.1)
        for under in ("full-screen", "tiled"):
            if under == "tiled":
                desk.run(["wmctrl", "-i", "-r", str(target), "-b", "remove,fullscreen"])
                wait_for(lambda: "FULLSCREEN" not in desk.run(["xprop", "-id", str(target), "_NET_WM_STATE"]), 5)
                time.sleep(0.5)
            dragged = drag()
            focus_check("sway pointer drag over the %s xterm" % under, target)
            x, y, w, h = desk.hud_panel()["frame"]
            glide((x + w // 2, y + h // 2), 5)
            vp.button(True, BTN_RIGHT)
            vp.button(False, BTN_RIGHT)
            menu = "yes" if wait_for(desk.popup_menu, 3) else "**no**"
            desk.shot("own-pointer-" + under)
            focus_check("sway pointer menu over the %s xterm" % under, target)
            desk.run(["xdotool", "key", "Escape"])
            wait_for(lambda: desk.popup_menu() is None, 3)
            found.append("over the %s xterm: drag %s, menu %s" % (under, dragged, menu))
    finally:
        vp.sock.close()
    return "sway's own pointer (a wlr virtual pointer device), coming from the window beneath: " + "; ".join(found)


def port_free():
    s = socket.socket()
    try:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(("127.0.0.1", fact("port")))
        return True
    except OSError:
        return False
    finally:
        s.close()


def native_above(desk, row, app, focus_check):
    """The card above a native Wayland full-screen window focused after it."""
    notes = row["notes"]
    native_env = dict(desk.env, GDK_BACKEND="wayland", NO_AT_BRIDGE="1")
    native_env.pop("DISPLAY", None)
    native = desk.spawn(["/usr/bin/python3", "-c", NATIVE_WINDOW], env=native_env, log_name="native.log")
    ok, seen = card_on_top(desk, "above-native-fullscreen", native_bg)
    if not ok and seen and not any(c and native_bg(c) for c in seen[1]):
        # Not on screen at all: some compositors keep the earlier
        # full-screen X11 window above it. With the xterm no longer
        # full-screen, the native window is the one to beat.
        notes.append("the native full-screen window opened under the full-screen xterm%s" % (
            ", though focused (no X11 window active)" if desk.active_window() == 0 else ""))
        desk.run(["wmctrl", "-i", "-r", str(app), "-b", "remove,fullscreen"])
        ok, seen = card_on_top(desk, "above-native-fullscreen", native_bg)
    row["native"] = "yes" if ok else "**no**"
    if not ok:
        notes.append("above the native window: " + seen_text(seen))
    focus_check("native window focused", None)
    native.terminate()
    native.wait(5)
    desk.run(["xdotool", "windowactivate", "--sync", str(app)])


def check(comp, work):
    """One table row: each column's verdict and notes."""
    # "-": not reached; the notes say why.
    row = dict(above="-", native="-", workspace="-", focus="-", drag="-", menu="-", notes=[], faults=[])
    notes = row["notes"]
    desk = Desk(comp, work)
    focus_seen = []

    def focus_check(where, expected):
        active = desk.active_window()
        focused = desk.focus_window()
        huds = {w["id"] for w in desk.hud_windows()}
        if active in huds or focused in huds:
            focus_seen.append("%s: the HUD took it" % where)
        elif expected is not None and active != expected:
            focus_seen.append("%s: active window changed to %#x" % (where, active))

    try:
        if hasattr(comp, "prepare"):
            comp.prepare(desk)
        app = desk.white_xterm("100x30+40+60")
        if not app or not wait_for(lambda: desk.active_window() == app, 10):
            notes.append("the first xterm (%#x) did not become active (active: %#x)" % (app, desk.active_window()))
            desk.shot("first-xterm")
            return row
        hud_env = dict(desk.env)
        config = os.path.join(work, "config")
        hud_runtime = os.path.join(work, "hud-run")
        os.makedirs(hud_runtime, mode=0o700)
        # As in a session of this kind: under Wayland the program picks XWayland itself.
        hud_env.update(XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=hud_runtime, XDG_SESSION_TYPE=comp.session_type)
        hud_env.pop("QT_QPA_PLATFORM", None)

        lock = open(PORT_LOCK, "w")
        asked = time.monotonic()
        fcntl.flock(lock, fcntl.LOCK_EX)
        waited = time.monotonic() - asked
        if waited > 2:
            notes.append("waited %d s for the port lock" % waited)
        try:
            if not wait_for(port_free, 30):
                notes.append("port %d stayed busy" % fact("port"))
                return row
            # These rows are about the X11 window through XWayland; GNOME Shell,
            # with no overlay layer, must choose it by itself.
            if comp.name != "gnome-shell":
                hud_env["BRISOLO_HUD_CARD"] = "x11"
            desk.spawn([os.path.join(BUILD, "brisolo-hud")], env=hud_env, log_name="hud.log")
            desk.spawn([os.path.join(BUILD, "brisolo-sim"), "--rate", "2"], log_name="sim.log")
            panel = wait_for(desk.hud_panel, 15)
            if not panel:
                notes.append("the HUD did not show")
                return row
            if not panel["override"]:
                row["faults"].append("the HUD is not override-redirect")
            row["focus"] = "never taken"
            focus_check("on show", app)
            notes.append("status item: " + status_item_host(comp, desk))

            # A full-screen window activated after the HUD stays under it.
            if not desk.fullscreen(app):
                notes.append("the xterm did not go full-screen")
            ok, seen = card_on_top(desk, "above-fullscreen", white)
            row["above"] = "yes" if ok else "**no**"
            if not ok:
                notes.append("above full-screen: " + seen_text(seen))
            focus_check("full-screen", app)

            # A click and a drag leave the focus where it was; the drag moves
            # the HUD by the pointer's delta.
            panel = desk.hud_panel()
            x, y, w, h = panel["frame"]
            gx, gy = x + w // 2, y + h // 2
            desk.run(["xdotool", "mousemove", str(gx), str(gy), "click", "1"])
            time.sleep(0.3)
            focus_check("click", app)
            dx, dy = -240, -160
            desk.run(["xdotool", "mousemove", str(gx), str(gy), "mousedown", "1",
                      "mousemove", str(gx - 10), str(gy - 5), "mousemove", str(gx + dx // 2), str(gy + dy // 2),
                      "mousemove", str(gx + dx), str(gy + dy), "mouseup", "1"])
            moved = wait_for(lambda: (desk.hud_panel() or {}).get("frame", (0, 0))[:2] == (x + dx, y + dy), 5)
            row["drag"] = "yes" if moved else "**no**"
            if not moved:
                notes.append("drag: %s -> %s" % ((x, y), (desk.hud_panel() or {}).get("frame")))
            focus_check("drag", app)

            # A right click opens the menu, still without taking the focus.
            panel = desk.hud_panel()
            x, y, w, h = panel["frame"]
            desk.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "3"])
            menu = wait_for(desk.popup_menu, 5)
            row["menu"] = "yes" if menu else "**no**"
            if menu:
                desk.shot("menu")
            focus_check("menu open", app)
            desk.run(["xdotool", "key", "Escape"])
            if menu and not wait_for(lambda: desk.popup_menu() is None, 5):
                notes.append("the menu stayed open after Escape")

            # A native Wayland full-screen window, focused after the HUD.
            if "WAYLAND_DISPLAY" not in comp.env:
                row["native"] = "n/a"
            else:
                native_above(desk, row, app, focus_check)

            # On another workspace, over a window focused there.
            if not getattr(comp, "workspaces", True):
                row["workspace"] = "n/a"
                other = app
            elif comp.switch_workspace(desk):
                other = desk.white_xterm("100x30+40+60")
                if other and desk.fullscreen(other):
                    ok, seen = card_on_top(desk, "other-workspace", white)
                    row["workspace"] = "yes" if ok else "**no**"
                    if not ok:
                        notes.append("other workspace: " + seen_text(seen))
                    focus_check("other workspace", other)
                else:
                    row["workspace"] = "**no**"
                    notes.append("no full-screen xterm on the second workspace")
            else:
                row["workspace"] = "**no**"
                notes.append("could not switch workspace")
                other = app

            if isinstance(comp, Sway):
                notes.append(compositor_pointer(desk, comp, other, focus_check))
        finally:
            # The HUD goes before the port is free for others.
            desk.close()
            fcntl.flock(lock, fcntl.LOCK_UN)
            lock.close()
        with open(os.path.join(work, "hud.log"), errors="replace") as f:
            err = [line for line in f.read().splitlines() if line.strip()]
        if err:
            row["faults"].append("the HUD said: " + " / ".join(err[:3]))
        if focus_seen and row["focus"] != "-":
            row["focus"] = "**taken**"
            notes.extend(focus_seen)
        return row
    finally:
        desk.close()


COLUMNS = ("above", "native", "workspace", "focus", "drag", "menu")


def row_failures(row):
    """Why a check() row failed, with its notes; empty when it passed. An X11
    desktop has no native Wayland window to be above."""
    bad = ["%s: %s" % (k, row[k]) for k in COLUMNS if row[k] not in ("yes", "never taken", "n/a")]
    bad += row["faults"]
    return bad + row["notes"] if bad else []


COMPOSITORS = {"sway": Sway, "kwin": KWin, "gnome": GnomeShell, "labwc": Labwc, "weston": Weston}
# The X11 window managers riders use, xcompmgr beside those that do not
# composite themselves.
WINDOW_MANAGERS = {
    "openbox": dict(wm="openbox", compositor=True),
    "icewm": dict(wm="icewm", compositor=True),
    "fluxbox": dict(wm="fluxbox", compositor=False),
    "xfwm4": dict(wm="xfwm4 --compositor=on", compositor=False),
    "i3": dict(wm="i3", compositor=False),
    "mutter": dict(wm="mutter", compositor=False),
    "kwin_x11": dict(wm="kwin_x11", compositor=False),
}
DESKTOPS = list(COMPOSITORS) + list(WINDOW_MANAGERS)


def desktop(name, work):
    """The desktop of that name: a compositor, or Xvfb with that window manager."""
    if name in COMPOSITORS:
        return COMPOSITORS[name](work)
    return XServer(work, **WINDOW_MANAGERS[name])


def gone(name):
    """Why this release has no such desktop any more, or None."""
    if name == "mutter":
        help_text = subprocess.run(["mutter", "--help"], capture_output=True, text=True).stdout
        if "--x11" not in help_text:
            return "this mutter has no X11 mode (GNOME 50 and later are Wayland only)"
    return None


def end_cleanly_on_term():
    """A test asked to end (SIGTERM) runs its finally blocks, which stop the
    desktop it started, instead of leaving the compositor behind."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))


def serve(argv):
    """One X11 desktop for the C++ tests, kept until standard input closes:
    its environment as NAME=VALUE lines, then "ready"; or "error: why"."""
    import argparse
    ap = argparse.ArgumentParser(prog="desktops.py serve")
    ap.add_argument("--wm", default="openbox", help='the window manager and its arguments; "" for none')
    ap.add_argument("--tray", choices=("none", "xembed", "sni", "release"), default="release")
    ap.add_argument("--no-compositor", action="store_true")
    a = ap.parse_args(argv)
    work = tempfile.mkdtemp(prefix="brisolo-x11-")
    comp = XServer(work, a.wm, not a.no_compositor, a.tray)
    # Asked to end (the test's process going): leave nothing behind.
    end_cleanly_on_term()
    try:
        if not comp.start():
            print("error: " + comp.error, flush=True)
            return 1
        config = os.path.join(work, "config")
        os.makedirs(config)
        out = dict(comp.env, XDG_RUNTIME_DIR=comp.runtime, XDG_CONFIG_HOME=config, TRAY=comp.tray,
                   WALLPAPER=comp.wallpaper, BUS=comp.bus_address)
        for k, v in out.items():
            print("%s=%s" % (k, v))
        print("ready", flush=True)
        sys.stdin.read()
        return 0
    finally:
        comp.stop()
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if argv[:1] == ["serve"]:
        return serve(argv[1:])
    names = argv or ["gnome", "kwin", "sway"]
    for n in names:
        if n not in DESKTOPS:
            log("unknown desktop %r; pick from %s" % (n, ", ".join(DESKTOPS)))
            return 2
    for program in ("brisolo-hud", "brisolo-sim"):
        if not os.access(os.path.join(BUILD, program), os.X_OK):
            log("%s/%s is missing: build it first" % (BUILD, program))
            return 1
    if not os.path.exists(os.path.join(BUILD, "facts.json")):
        log("%s/facts.json is missing: build the tests too" % BUILD)
        return 1
    os.makedirs(SHOTS, exist_ok=True)
    rows = []
    started = time.monotonic()
    for n in names:
        work = tempfile.mkdtemp(prefix="brisolo-wl-%s-" % n)
        comp = desktop(n, work)
        t0 = time.monotonic()
        for old in glob.glob(os.path.join(SHOTS, comp.name + "-*.png")):
            os.remove(old)
        log("== %s" % comp.name)
        try:
            if comp.start():
                row = check(comp, work)
            else:
                row = dict(above="-", native="-", workspace="-", focus="-", drag="-", menu="-",
                           notes=["did not start: " + comp.tail()], faults=[])
        finally:
            comp.stop()
        row["notes"][:0] = ["screenshots: " + comp.shot_method, "workspace: " + comp.workspace_method]
        row["notes"] += row["faults"]
        # Logs stay only where something went wrong.
        if not row_failures(row):
            shutil.rmtree(work, ignore_errors=True)
        else:
            log("   logs kept in %s" % work)
        row["seconds"] = round(time.monotonic() - t0)
        rows.append((comp.name, row))
        log("   %s in %d s" % (comp.name, row["seconds"]))
    print("| desktop | above a focused full-screen window activated after the HUD "
          "| above a native Wayland full-screen window (GTK) | every workspace | focus "
          "| drag moves by the pointer's delta | right click opens the menu | notes |")
    print("|---|---|---|---|---|---|---|---|")
    for name, r in rows:
        print("| %s | %s | %s | %s | %s | %s | %s | %s |" % (
            name, r["above"], r["native"], r["workspace"], r["focus"], r["drag"], r["menu"],
            "; ".join(r["notes"] + ["%d s" % r["seconds"]])))
    print("\nWhole run: %d s. Screenshots in %s." % (time.monotonic() - started, SHOTS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
