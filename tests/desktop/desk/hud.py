"""The HUD as a desktop test starts it: a home whose settings place the card,
the environment it runs in, and what it stored."""

import json
import os

# The card's bottom-left corner at start (logical): on whole pixels at every
# scale the tests use, 1.5 too.
ORIGIN = (300, 700)

# The session bus a HUD gets unless its test gives it one.
NO_BUS = "disabled:"


def hud_home(session, work, **settings):
    """A home for the HUD whose settings place the card's corner at ORIGIN,
    with any other settings given (locked=True, ...)."""
    home = os.path.join(work, "home")
    path = session.settings_file(os.path.join(home, ".config"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(dict({"origin": "{%d, %d}" % ORIGIN}, **settings), f)
    return home


def stored_settings(session, home):
    """What the HUD stored in its settings file; empty before it did."""
    try:
        with open(session.settings_file(os.path.join(home, ".config"))) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def hud_env(desk, home, name="hud", bus=NO_BUS, **extra):
    """The HUD's environment on the desk, in a session with a home: a runtime
    folder of its own (`name`-run), the session bus `bus` (None: the desk's),
    and the card's surface left for it to choose; then `extra`.
    BRISOLO_WAYLAND_DEBUG=1 in the test's environment traces its Wayland
    messages into its log."""
    runtime = os.path.join(desk.work, name + "-run")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(desk.env, HOME=home, XDG_RUNTIME_DIR=runtime)
    if bus is not None:
        env["DBUS_SESSION_BUS_ADDRESS"] = bus
    env.pop("BRISOLO_HUD_CARD", None)  # the HUD chooses
    env.pop("XDG_CONFIG_HOME", None)
    if os.environ.get("BRISOLO_WAYLAND_DEBUG"):
        env["WAYLAND_DEBUG"] = "1"
    env.update(extra)
    return env


def start_hud(desk, env, log_name="hud.log", preexec=None):
    """The build's HUD on the desk, its output in log_name; ended with the desk."""
    return desk.spawn([desk.session.program("brisolo-hud")], env=env, log_name=log_name, preexec=preexec)
