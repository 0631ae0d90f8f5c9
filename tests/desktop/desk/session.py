"""What one run of the desktop tests works with: the build it tests, where
its screenshots go, and the program's facts that build wrote."""

import contextlib
import fcntl
import json
import os
import socket
import subprocess
import time


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


PORT_LOCK = "/tmp/brisolo-port.lock"


@contextlib.contextmanager
def port_lock():
    """The feed's port lock, held by this process until the block ends:
    others who start a HUD on this network wait. Yields the seconds waited."""
    with open(PORT_LOCK, "w") as lock:
        asked = time.monotonic()
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            yield time.monotonic() - asked
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


def test_environment(base=None):
    """base (this process's environment when None) pinned as
    tests/environment.txt says: no session bus, English, no desktop and none
    of the caller's Qt settings. A test adds what it chose: a display, a bus
    of its own, a desktop."""
    env = dict(os.environ if base is None else base)
    with open(os.path.join(ROOT, "tests", "environment.txt")) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("-"):
                name = line[1:]
                prefix = name.endswith("*")
                for k in [k for k in env if (k.startswith(name[:-1]) if prefix else k == name)]:
                    del env[k]
                continue
            name, eq, value = line.partition("=")
            if not eq or not name:
                raise ValueError("tests/environment.txt: not NAME=VALUE or -NAME: " + line)
            env[name] = value
    return env


def offered(package):
    """The version of package this release's package lists offer, as
    scripts/setup.sh reads them before it installs; None where there is none."""
    out = subprocess.run([os.path.join(ROOT, "scripts", "setup.sh"), "--offered", package],
                         capture_output=True, text=True)
    return out.stdout.strip() or None if out.returncode == 0 else None


def version_at_least(version, oldest):
    """Whether Debian's version ordering puts version at or after oldest."""
    return subprocess.run(["dpkg", "--compare-versions", version, "ge", oldest]).returncode == 0


class Session:
    """One run's folders: the build under test (its programs, its test
    helpers, the facts it wrote) and where screenshots go."""

    def __init__(self, build=None, shots=None):
        self.build = os.path.abspath(build or os.environ.get("BRISOLO_BUILD_DIR") or os.path.join(ROOT, "build"))
        self.shots = shots or os.path.join(self.build, "wayland-desktops")

    def program(self, name):
        return os.path.join(self.build, name)

    def tool(self, name):
        """A test helper the build made (tests/helpers)."""
        return os.path.join(self.build, "tests", name)

    def fact(self, name):
        """One of the program's facts, as the build writes them from its own
        constants (tools/facts/main.cpp): "port", the feed's; "settings", where
        the settings file is under the config folder."""
        with open(os.path.join(self.build, "facts.json")) as f:
            return json.load(f)[name]

    def settings_file(self, config):
        """The HUD's settings file under the config folder `config`."""
        return os.path.join(config, self.fact("settings"))

    def port_free(self):
        s = socket.socket()
        try:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind(("127.0.0.1", self.fact("port")))
            return True
        except OSError:
            return False
        finally:
            s.close()
