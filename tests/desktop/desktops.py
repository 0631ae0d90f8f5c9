#!/usr/bin/python3
"""The test desktop as a program; the desktops themselves, their clients and
checks are the package desk/ beside it.

  desktops.py [NAME...]   the checks as a table, on demand (see
                          scripts/wayland-desktops.sh); NAME from desk.DESKTOPS;
                          the build from BRISOLO_BUILD_DIR, else build/
  desktops.py serve ...   one X11 desktop for the C++ tests (tests/support/XDesktop)

In CI: window_managers.py (every X11 window manager), layer_card.py (the
card on the compositors' overlay layer), layer_fallback.py (the X11 card
when that one is lost), gnome_card.py (GNOME Shell), labwc_card.py (the card on
labwc's overlay layer), weston_card.py (the X11 card under weston)."""

import glob
import os
import shutil
import sys
import tempfile
import time

from desk import DESKTOPS, Session, XServer, check, desktop, end_cleanly_on_term, log, row_failures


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
    session = Session()
    for program in ("brisolo-hud", "brisolo-sim"):
        if not os.access(session.program(program), os.X_OK):
            log("%s/%s is missing: build it first" % (session.build, program))
            return 1
    if not os.path.exists(os.path.join(session.build, "facts.json")):
        log("%s/facts.json is missing: build the tests too" % session.build)
        return 1
    os.makedirs(session.shots, exist_ok=True)
    rows = []
    started = time.monotonic()
    for n in names:
        work = tempfile.mkdtemp(prefix="brisolo-wl-%s-" % n)
        comp = desktop(n, work)
        t0 = time.monotonic()
        for old in glob.glob(os.path.join(session.shots, comp.name + "-*.png")):
            os.remove(old)
        log("== %s" % comp.name)
        try:
            if comp.start():
                row = check(comp, work, session)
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
    print("\nWhole run: %d s. Screenshots in %s." % (time.monotonic() - started, session.shots))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
