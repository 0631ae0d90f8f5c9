"""The desktop's portal as a session has it, for the key that shows or hides
the card: the program's desktop entry installed, xdg-desktop-portal started
on the session's bus with the session's environment, and its calls recorded."""

import os
import signal
import subprocess

from .busnames import DBUS, owned, owner_pid
from .reaping import alive, end_processes
from .session import ROOT
from .waiting import wait_for

APP_ID = "invalid.brisolo.hud"


def install_entry(home, session):
    """The program's desktop entry where the session looks for installed
    programs, running the build's program: from 1.19 on, xdg-desktop-portal
    registers an id only when it finds the entry of that name, and GLib
    takes an entry only when its program is there."""
    apps = os.path.join(home, ".local", "share", "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(ROOT, "data", APP_ID + ".desktop")) as f:
        entry = f.read().replace("Exec=brisolo-hud", "Exec=" + session.program("brisolo-hud"))
    with open(os.path.join(apps, APP_ID + ".desktop"), "w") as f:
        f.write(entry)


def in_session(pid, desktop="KDE"):
    """Whether the process runs with the session's environment."""
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return b"XDG_CURRENT_DESKTOP=" + desktop.encode() in f.read().split(b"\0")
    except OSError:
        return False


def start_portal(comp, row, desktop="KDE"):
    """The portal on the compositor's session bus (comp.bus), as a Plasma
    session has it: the session's environment given to the bus for the
    programs it starts, then xdg-desktop-portal started by its name, which
    starts the KDE backend. KWin 6 asks the portal for its settings as it
    starts, before the session's environment reaches the bus: a portal
    started so (by this test's bus; it may still be starting when the
    environment is given) has no backend it can start, and is ended until
    the one that owns the name has the session's environment. Their programs
    draw through XWayland: the backend's Qt has no Wayland plugin installed
    here. Every call to the portal's GlobalShortcuts and every answer of the
    portal's is recorded in calls.log, until the row ends. What went wrong,
    or None. GNOME's session (desktop "GNOME") is given its portal the same
    way."""
    name = "org.freedesktop.portal.Desktop"
    desktop_env = {k: v for k, v in comp.env.items() if k in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}
    desktop_env.update(XDG_CURRENT_DESKTOP=desktop, QT_QPA_PLATFORM="xcb")
    comp.bus_call(comp.bus, *DBUS, "UpdateActivationEnvironment", "(a{ss})", (desktop_env,))
    env = dict(comp.base_env(), **comp.env)
    install_entry(comp.work, row.session)
    monitor = subprocess.Popen(["dbus-monitor", "--address", comp.env["DBUS_SESSION_BUS_ADDRESS"],
                                "type='method_call',interface='org.freedesktop.portal.GlobalShortcuts'",
                                # and the portal's answers to them
                                "type='signal',interface='org.freedesktop.portal.Request',member='Response'"],
                               env=env, stdout=open(os.path.join(row.work, "calls.log"), "w"),
                               stderr=subprocess.STDOUT)
    row.later(end_processes, [monitor])
    # KWin starts the portal once at most, so the second round finds ours.
    for _ in range(2):
        early = owner_pid(comp, comp.bus, name)
        if early and not in_session(early, desktop):
            os.kill(early, signal.SIGTERM)
            # Gone from the bus too, or the next start would find it still there.
            if not wait_for(lambda: not alive(early) and not owned(comp, comp.bus, name), 5):
                return "the portal KWin started did not end"
        try:
            comp.bus_call(comp.bus, *DBUS, "StartServiceByName", "(su)", (name, 0), timeout=30000)
        except Exception as e:  # noqa: BLE001 - said in the failure
            return "xdg-desktop-portal did not start: %s" % e
        pid = owner_pid(comp, comp.bus, name)
        if pid and in_session(pid, desktop):
            return None
    return "the portal on the bus never had the session's environment"
