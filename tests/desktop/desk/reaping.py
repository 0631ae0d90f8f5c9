"""Ending what a test desktop started, wherever it moved itself to."""

import glob
import os
import re
import signal
import subprocess
import sys

from .waiting import wait_for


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


def end_cleanly_on_term():
    """A test asked to end (SIGTERM) runs its finally blocks, which stop the
    desktop it started, instead of leaving the compositor behind."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
