"""What the XWayland tests need of a desktop: sway with or without its
Xwayland, that Xwayland's process to end, and the HUD run as the desktop's
own user (as a rider's is), so that an Xwayland started again lets it in."""

import os
import pwd
import signal

from .reaping import started_under
from .screen import USER
from .sway import Sway
from .waiting import wait_for


class SwayWithoutX(Sway):
    """Headless sway with `xwayland disable`: no X server in the session."""
    name = "sway"

    def start(self):
        user = pwd.getpwnam(USER)
        os.chown(self.runtime, user.pw_uid, user.pw_gid)
        os.chmod(self.work, 0o755)
        config = os.path.join(self.work, "sway.config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 mode %dx%d position 0 0 scale %g\n"
                    % (1280 * self.scale, 800 * self.scale, self.scale))
            f.write("xwayland disable\n")
        env = self.base_env()
        env.update(HOME=self.runtime, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.popen(["setpriv", "--reuid=" + USER, "--regid=%d" % user.pw_gid, "--clear-groups",
                    "sway", "-c", config], env)
        socket = os.path.join(self.runtime, "wayland-1")
        found = wait_for(lambda: os.path.exists(socket) and
                         [p for p in os.listdir(self.runtime) if p.startswith("sway-ipc.")], 20)
        if not found:
            return False
        self.env = dict(WAYLAND_DISPLAY=socket, SWAYSOCK=os.path.join(self.runtime, found[0]))
        return True


def xwayland_pids(comp):
    """The Xwayland processes the compositor started (wlroots forks twice:
    they are not its children, but carry its runtime folder)."""
    out = []
    for pid in started_under(comp.runtime):
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if os.path.basename(f.read().split(b"\0")[0].decode(errors="replace")) == "Xwayland":
                    out.append(pid)
        except OSError:
            continue
    return out


def end_xwayland(comp):
    """Kills the compositor's Xwayland, as a crash would end it; the pids killed."""
    pids = xwayland_pids(comp)
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return pids


def as_user(argv):
    """argv run as the desktop's user."""
    user = pwd.getpwnam(USER)
    return ["setpriv", "--reuid=" + USER, "--regid=%d" % user.pw_gid, "--clear-groups"] + list(argv)


def give_to_user(*paths):
    """The folders (and what is in them) owned by the desktop's user."""
    user = pwd.getpwnam(USER)
    for top in paths:
        for root, dirs, files in os.walk(top):
            for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                os.chown(name, user.pw_uid, user.pw_gid)


def program_processes(path):
    """The pids running the program at `path` (its /proc/PID/exe)."""
    real = os.path.realpath(path)
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath("/proc/%s/exe" % entry) == real:
                out.append(int(entry))
        except OSError:
            continue
    return out


def tree_windows(comp):
    """Every window in sway's tree: (name, app_id, pid)."""
    import json
    try:
        stack = [json.loads(comp.swaymsg("-t", "get_tree", "-r"))]
    except ValueError:
        return None
    out = []
    while stack:
        node = stack.pop()
        if node.get("type") in ("con", "floating_con") and node.get("pid"):
            out.append((node.get("name"), node.get("app_id"), node.get("pid")))
        stack += node.get("nodes", []) + node.get("floating_nodes", [])
    return out


def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False



def changed_box(before, after):
    """The box (x, y, w, h, in pixels) of what differs between two
    screenshots, or None."""
    import subprocess
    out = subprocess.run(["convert", before, after, "-compose", "difference", "-composite", "-colorspace", "gray",
                          "-threshold", "8%", "-format", "%@", "info:"], capture_output=True, text=True).stdout
    try:
        wh, x, y = out.strip().split("+")
        w, h = (int(v) for v in wh.split("x"))
    except ValueError:
        return None
    return None if w <= 1 or h <= 1 else (int(x), int(y), w, h)


def text_rows(path, box, scale):
    """The rows of text (dark, or a disabled item's grey) in a menu's box
    (pixels) of a screenshot, each (top, bottom) in pixels: the column where
    the titles begin, right of the check boxes."""
    import subprocess
    x, y, w, h = box
    left, width = x + int(25 * scale), int(30 * scale)
    raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (width, h, left, y), "+repage",
                          "-colorspace", "Gray", "-depth", "8", "gray:-"], capture_output=True).stdout
    if len(raw) != width * h:
        return []
    rows, start = [], None
    for i in range(h + 1):
        ink = i < h and min(raw[i * width:(i + 1) * width]) < 200
        if ink and start is None:
            start = i
        elif not ink and start is not None:
            if i - start >= 4:
                rows.append((y + start, y + i))
            start = None
    return rows


class KWinWithoutX:
    """kwin_wayland, virtual, without Xwayland: the KWin backend's start less
    its X server (its output still drawn into an Xvfb window, for screenshots)."""

    @staticmethod
    def make(work, scale):
        import json
        import shutil
        import subprocess
        from .kwin import KWin
        from .screen import HEIGHT, WIDTH

        class Started(KWin):
            def start(self):
                read, write = os.pipe()
                env = self.base_env()
                self.xvfb = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write), "-screen", "0",
                     "%dx%dx24" % (round(WIDTH * self.scale), round(HEIGHT * self.scale)), "-noreset", "-nolisten",
                     "tcp"], env=env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True,
                    pass_fds=(write,))
                os.close(write)
                with os.fdopen(read) as f:
                    number = f.readline().strip()
                if not number:
                    return False
                self.output_display = ":" + number
                binary = os.path.join(self.work, "bin", "kwin_wayland")
                os.makedirs(os.path.dirname(binary))
                shutil.copy(shutil.which("kwin_wayland"), binary)
                env_file = os.path.join(self.work, "session.env")
                config = os.path.join(self.work, ".config")
                os.makedirs(config)
                with open(os.path.join(config, "kwinoutputconfig.json"), "w") as f:
                    json.dump([{"name": "outputs", "data": [{"connectorName": "X11-0", "scale": self.scale}]},
                               {"name": "setups", "data": []}], f)
                env.update(XDG_CONFIG_HOME=config, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
                self.popen(["dbus-run-session", "--", binary, "--x11-display", self.output_display,
                            "--width", str(WIDTH), "--height", str(HEIGHT), "--scale", "%g" % self.scale,
                            "--socket", "wayland-brisolo",
                            "sh -c 'env > %s.tmp && mv %s.tmp %s && exec sleep 100000'" % (env_file, env_file,
                                                                                          env_file)], env)
                if not wait_for(lambda: os.path.exists(env_file), 30):
                    return False
                session = dict(line.split("=", 1) for line in open(env_file).read().splitlines() if "=" in line)
                self.env = {k: session[k] for k in ("DBUS_SESSION_BUS_ADDRESS",) if k in session}
                self.env["WAYLAND_DISPLAY"] = os.path.join(self.runtime, "wayland-brisolo")
                self.bus = self.gio_bus()
                return "DISPLAY" not in session

            def stop(self):
                super().stop()
                if self.xvfb.poll() is None:
                    self.xvfb.kill()
                    self.xvfb.wait()

        return Started(work, scale)


class OneCut:
    """A Wayland socket between the HUD and its compositor that passes every
    byte and file descriptor on, and cuts one connection alone when told: a
    HUD whose Qt is a Wayland client has two connections (Qt's, made first,
    and the card's own), and only the card's is to end, as when the
    compositor ends that client."""

    def __init__(self, upstream, path):
        import socket
        import threading
        self.upstream = upstream
        self.path = path
        self.lock = threading.Lock()
        self.pairs = []
        self.faults = []
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(8)
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        import socket
        import threading
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                server.connect(self.upstream)
            except OSError as e:
                self.faults.append("cannot reach the compositor: %s" % e)
                client.close()
                continue
            with self.lock:
                self.pairs.append((client, server))
            for src, dst in ((client, server), (server, client)):
                threading.Thread(target=self.pump, args=(src, dst), daemon=True).start()

    def pump(self, src, dst):
        import array
        import socket
        space = socket.CMSG_SPACE(64 * array.array("i").itemsize)
        while True:
            try:
                data, ancillary, flags, _ = src.recvmsg(65536, space)
            except OSError:
                data, ancillary, flags = b"", [], 0
            fds = array.array("i")
            for level, kind, payload in ancillary:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
            try:
                if flags & socket.MSG_CTRUNC:
                    self.faults.append("more file descriptors than 64 in one message")
                if not data:
                    break
                sent = dst.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, fds)] if fds else [])
                if sent < len(data):
                    dst.sendall(data[sent:])
            except OSError:
                break
            finally:
                for fd in fds:
                    os.close(fd)
        for s in (src, dst):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def connections(self):
        with self.lock:
            return len(self.pairs)

    def cut(self, index):
        """Ends the connection made `index`-th (0: the first); later ones pass on."""
        import socket
        with self.lock:
            pair = self.pairs[index]
        for s in pair:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def close(self):
        import socket
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        with self.lock:
            pairs = list(self.pairs)
        for pair in pairs:
            for s in pair:
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
