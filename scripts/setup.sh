#!/usr/bin/env bash
# Installs everything needed to build, run and test Brisolo HUD on Debian 12.
# Idempotent and quiet when all is present. Works as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  build-essential cmake pkg-config git
  qt6-base-dev qt6-websockets-dev qt6-qpa-plugins libxcb1-dev libgl-dev
  fonts-inter fonts-noto-color-emoji
  # tests: a real X server, window managers, tray and compositor, an independent client
  xvfb xauth openbox icewm trayer xcompmgr feh xdotool wmctrl x11-utils imagemagick xterm
  # the window managers the HUD is checked under, and the session bus two of them need
  fluxbox xfwm4 i3-wm mutter kwin-x11 dbus
  python3 python3-websockets
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
)

# npm may come from the distribution or be preinstalled with its own Node.js.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The rounded face is only published on npm; it is embedded into the program at build time.
nunito=.deps/node_modules/@expo-google-fonts/nunito
if [ ! -f "$nunito/800ExtraBold/Nunito_800ExtraBold.ttf" ]; then
  echo "setup: fetching the Nunito font"
  mkdir -p .deps
  npm install --prefix .deps --no-audit --no-fund --silent @expo-google-fonts/nunito@0.4.2 >/dev/null
fi
