#!/usr/bin/python3
"""What `brisolo-hud --diagnose` says under the Wayland compositors the tests
start, each with XWayland: headless sway at 2, KWin at 1.5 and weston at 1.
Its answers must be what the test knows of each: a Wayland session at the
test's WAYLAND_DISPLAY and DISPLAY, the compositor by its process, the overlay
layer at the version the compositor's registry offers on the wire (or none,
and the X11 card), the card's surface, the outputs at their integer scale,
the settings file, and the feed's port free, then held by this program while
a HUD runs there.

  diagnose_desktops.py BUILD_DIR [sway:2 kwin:1.5 weston:1]

Run as root (sway runs as an unprivileged user). Exit status 0 when every
row passes; each failure is printed with what was seen, and its work folder
kept."""

import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402

# A missing one is a failure, not a skip.
TOOLS = ("sway", "kwin_wayland", "weston", "Xwayland", "Xvfb", "xhost", "dbus-run-session", "xdotool", "wmctrl",
         "xprop", "/usr/lib/python3/dist-packages/gi/__init__.py")
# The process each compositor runs as, which --diagnose names it by.
PROCESS = {"sway": "sway", "kwin": "kwin_wayland", "weston": "weston"}


def hud_env(desk, work):
    """The HUD's environment on this desktop: a home of its own, no session
    bus, the choice of the card left to it."""
    home = os.path.join(work, "home")
    env = d.hud_env(desk, home)
    for name in ("XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    return env, home


def diagnose(session, env):
    out = subprocess.run([session.program("brisolo-hud"), "--diagnose"], env=env, capture_output=True, text=True,
                         timeout=30)
    return out.returncode, out.stdout.splitlines()


def expect(lines, wanted, failures, when):
    for line in wanted:
        if line not in lines:
            failures.append("%s, no \u201c%s\u201d in:\n    %s" % (when, line, "\n    ".join(lines)))


def diagnosed(kind, scale, row):
    session, work = row.session, row.work
    failures, notes = row.failures, row.notes
    comp = d.COMPOSITORS[kind](work, scale)
    row.later(comp.stop)
    if not comp.start():
        return row.fail("%s did not start: %s" % (kind, comp.tail()))
    with row.stage():
        if not row.hold_port():
            return
        desk = d.Desk(comp, work, session)
        row.later(desk.close)
        if kind == "kwin":
            comp.prepare(desk)
        # What the compositor offers, read off the wire by the test itself.
        offered = d.WireClient(comp.env["WAYLAND_DISPLAY"]).globals.get("zwlr_layer_shell_v1")
        env, home = hud_env(desk, work)
        settings = session.settings_file(os.path.join(home, ".config"))
        port = "feed port: 127.0.0.1:%d: " % session.fact("port")
        wanted = ["session: Wayland (WAYLAND_DISPLAY=%s; XWayland at DISPLAY=%s)"
                  % (env["WAYLAND_DISPLAY"], env["DISPLAY"]),
                  "compositor: %s (the process serving WAYLAND_DISPLAY)" % PROCESS[kind],
                  "Qt platform: xcb",
                  "settings: %s: missing (the defaults)" % settings,
                  port + "free"]
        if offered:
            wanted += ["overlay layer: zwlr_layer_shell_v1 version %d" % offered[1],
                       "card surface: layer (the Wayland compositor has an overlay layer)",
                       # The integer scale wl_output tells: the next whole one.
                       "output: %dx%d+0+0, scale %d (the compositor's output"
                       % (d.WIDTH, d.HEIGHT, math.ceil(scale))]
        else:
            wanted += ["overlay layer: none (the compositor offers no zwlr_layer_shell_v1)",
                       "card surface: x11 (no overlay layer: the compositor offers no zwlr_layer_shell_v1)"]
        status, said = diagnose(session, env)
        if status != 0:
            failures.append("--diagnose ended with status %d" % status)
        # An output's line goes on with its name, which the test does not know.
        lines = [line[:line.index(" output", 8) + 7] if line.startswith("output: ") else line for line in said]
        expect(lines, wanted, failures, "before the HUD runs")
        if d.wait_for(desk.hud_panel, 1):
            failures.append("--diagnose showed a window")
        notes.append("layer shell %s" % ("version %d" % offered[1] if offered else "none"))

        # A HUD on stored settings, up once it listens on the feed's port.
        os.makedirs(os.path.dirname(settings))
        with open(settings, "w") as f:
            json.dump({"opacity": 0.6}, f)
        # Shown at once, and traced: what its Wayland client did goes to its log.
        hud = desk.spawn([session.program("brisolo-hud"), "--verbose", "--show"], env=env, log_name="hud.log")
        if not d.wait_for(lambda: not session.port_free(), 10):
            return row.fail("the HUD did not come to listen on the feed's port")
        status, said = diagnose(session, env)
        expect(said, ["settings: %s: reads" % settings,
                      port + "held by this program (process %d, whose single-instance socket answers)" % hud.pid],
               failures, "with the HUD running")
        if offered:
            # The version bound: at most the one the program knows, 3.
            traced = ["brisolo.wayland: bound zwlr_layer_shell_v1 version %d (offered %d)" % (min(offered[1], 3),
                                                                                              offered[1]),
                      "brisolo.card: surface layer: the Wayland compositor has an overlay layer",
                      "brisolo.wayland: layer surface configured: serial ",
                      "brisolo.wayland: drawn into"]
        else:
            traced = ["brisolo.card: surface x11: no overlay layer: the compositor offers no zwlr_layer_shell_v1",
                      "brisolo.card: shown at "]

        def log():
            with open(os.path.join(work, "hud.log"), errors="replace") as f:
                return [line.rstrip("\n") for line in f]

        def seen(want):
            if want.startswith("brisolo.wayland: drawn into"):
                # The card's size in pixels is the program's own.
                return any(line.startswith("brisolo-hud: brisolo.wayland: drawn into ")
                           and " pixels at scale %g" % scale in line for line in log())
            return any(line.startswith("brisolo-hud: " + want) for line in log())
        for want in traced:
            if not d.wait_for(lambda: seen(want), 10):
                failures.append("no \u201c%s\u201d in the trace:\n    %s" % (want, "\n    ".join(log())))


def case(name):
    kind, _, scale = name.partition(":")
    if kind not in PROCESS:
        return None
    return d.Case("--diagnose under %s at scale %s" % (kind, scale or 1),
                  lambda row: diagnosed(kind, float(scale or 1), row))


if __name__ == "__main__":
    d.run(__doc__, case, ["sway:2", "kwin:1.5", "weston:1"], "diagnose", TOOLS)
