#!/usr/bin/env bash
# On demand, not in CI: the desktop checks every desktop gets (tests/desktop/desktops.py check)
# under headless Wayland compositors, the HUD running through XWayland.
#
#   scripts/wayland-desktops.sh                  GNOME Shell, kwin_wayland and sway, one row each
#   scripts/wayland-desktops.sh sway kwin        only these (gnome, kwin, sway; or an X11 window
#                                                manager: openbox, icewm, fluxbox, xfwm4, i3,
#                                                mutter, kwin_x11, installed by setup.sh --tests)
#   BRISOLO_NO_INSTALL=1 scripts/wayland-desktops.sh   skip the package installation
#
# Run as root on Debian 12 or 13, after building brisolo-hud and brisolo-sim into build/
# (or $BRISOLO_BUILD_DIR). It installs the tests' packages (scripts/setup.sh --tests) and
# GNOME Shell, and starts each compositor
# headless at 1280x800 (GNOME's row, at 1, 2 and 1.5 and with the card's sharpness,
# is also a test in CI where GNOME is 48 or newer: tests/desktop/gnome_card.py).
# The HUD starts as in a Wayland session (WAYLAND_DISPLAY set, QT_QPA_PLATFORM unset),
# fed by brisolo-sim; then, as in the X11 table: a white xterm full-screen and activated
# after it, a drag and a right click by xdotool (XTEST), a second workspace, plus a
# native Wayland full-screen window (GTK) and, on sway, the drag and menu through
# sway's own pointer. A row's notes say how its screenshots and workspace switch
# were made; the screenshots come from each compositor and land in
# build/wayland-desktops/. Each row holds /tmp/brisolo-port.lock only while its HUD
# runs (under half a minute); the whole run takes about a minute after installing.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "wayland-desktops: run as root (it installs packages and starts sway as an unprivileged user)" >&2
  exit 1
fi

if [ -z "${BRISOLO_NO_INSTALL:-}" ]; then
  # The compositors, XWayland and the tools each row uses are the tests' own.
  scripts/setup.sh --tests
  # GNOME Shell's row runs where the tests skip it too (GNOME older than 48).
  . scripts/packages.sh
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${test_packages_from_gnome_48[@]}" >/dev/null
fi

# Debian's own python3, which has the GObject bindings for the D-Bus calls.
exec /usr/bin/python3 tests/desktop/desktops.py "$@"
