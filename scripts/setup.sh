#!/usr/bin/env bash
# Installs what Brisolo HUD needs on Debian 12, 13 or unstable:
#   scripts/setup.sh           what building and running the programs needs (scripts/run.sh)
#   scripts/setup.sh --tests   that and what the tests add (scripts/test.sh)
#   scripts/setup.sh [--tests] --print-packages
#                              installs nothing: prints, one a line, the packages it would
#                              install on a machine of this release that has none of them
# Idempotent and quiet when all is present. Works as root or through sudo.
# Each step it takes says one line; a step that fails ends with one line on
# standard error naming the cause and the way out, and status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

# Building and running the programs (and npm, below): all a rider's machine gets.
run_packages=(
  build-essential cmake ninja-build pkg-config qt6-base-dev qt6-websockets-dev libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev libgl-dev
  # the card's own Wayland connection: the client library, wayland-scanner and the protocols' descriptions
  libwayland-dev wayland-protocols
  # Qt's platform plugins; Inter, embedded in the card; the emoji the tray icon is drawn from
  qt6-qpa-plugins fonts-inter fonts-noto-color-emoji
)
# What the tests add.
test_packages=(
  # a real X server, window managers, tray and compositor, an independent client
  xvfb xauth openbox icewm xcompmgr feh xdotool wmctrl x11-utils imagemagick xterm
  # the window managers the HUD is checked under, and the session bus three of them need
  fluxbox xfwm4 i3-wm mutter kwin-x11 dbus
  python3 python3-websockets
  # the card on Wayland compositors' overlay layer: headless sway and KWin with XWayland, their
  # screenshots, a native full-screen window (GTK) and xhost to let the tests into sway's XWayland
  sway kwin-wayland xwayland grim libgl1-mesa-dri python3-gi gir1.2-gtk-3.0 x11-xserver-utils
  # the desktop's portal for the key that shows or hides the card: KDE's backend under KWin, and
  # the wlroots one, which offers no shortcuts, under sway
  xdg-desktop-portal xdg-desktop-portal-kde xdg-desktop-portal-wlr
  # weston (the X11 card through its XWayland), and wlr-randr for labwc's output scale
  weston wlr-randr
  # the package and the distribution's own checks of it; unshare for the offline first run and
  # ip for the loopback of the network the tests get in another release's tree
  dpkg-dev file appstream desktop-file-utils lintian man-db util-linux iproute2
  # the other Debian releases the tests run on, each in a tree made from the archive
  mmdebstrap
  # sanitizers and fuzzing (the name without a version is the release's own clang's runtime)
  clang libclang-rt-dev
  # the README's browser snippet, run in a real browser, headless
  chromium
)
# What the tests use where the release has it; without it they use what it has
# instead (the XEmbed tray: a StatusNotifierItem watcher on the session bus),
# or skip it (labwc, which Debian 12 lacks).
test_packages_where_offered=(trayer labwc)
# The card under headless GNOME Shell and the settings daemon that sets Xft.dpi,
# where the release's GNOME is 48 or newer: from 48 on XWayland scales X11
# windows natively at fractional scales; on older ones the test is skipped.
test_packages_from_gnome_48=(gnome-shell gnome-settings-daemon)

fail() {
  echo "setup: $*" >&2
  exit 1
}

# The line of a tool's output that says why it stopped: its first error line,
# else its last line.
cause() {
  local line
  line=$(grep -m1 -E "$2" "$1" || true)
  [ -n "$line" ] || line=$(grep -v '^[[:space:]]*$' "$1" | tail -n 1 || true)
  printf '%s' "$line" | sed -E "s/^$3//"
}

# offered PACKAGE: whether this release's package lists have a version of it to install.
# The answer is read whole before it is searched: a reader that stops at its
# first match (grep -q) would end apt-cache by SIGPIPE while it still writes,
# and under pipefail that reads as "not offered".
offered() {
  local policy
  policy=$(apt-cache policy "$1" 2>/dev/null) || return 1
  grep -q '^ *Candidate: [^(]' <<<"$policy"
}

# gnome_48_offered: whether this release's package lists offer mutter 48 or newer.
gnome_48_offered() {
  local version
  version=$(apt-cache policy mutter 2>/dev/null | sed -n 's/^ *Candidate: \([^(].*\)/\1/p')
  [ -n "$version" ] && dpkg --compare-versions "$version" ge 48
}

tests=false print=false
for arg; do
  case "$arg" in
    --tests) tests=true ;;
    --print-packages) print=true ;;
    *) fail "unknown argument '$arg': give none for what building and running needs, --tests for the tests' packages too, and --print-packages to list them instead" ;;
  esac
done
optional=() gnome=()
packages=("${run_packages[@]}")
if $tests; then
  packages+=("${test_packages[@]}")
  optional=("${test_packages_where_offered[@]}")
  ! gnome_48_offered || gnome=("${test_packages_from_gnome_48[@]}")
  packages+=("${gnome[@]}")
fi
# The rounded face is only published on npm; it is embedded into the program at build time.
nunito=.deps/node_modules/@expo-google-fonts/nunito
font=$nunito/800ExtraBold/Nunito_800ExtraBold.ttf
# npm may come from the distribution or be preinstalled with its own Node.js;
# once the font is here only the tests need it (the first run without a network).
if ! command -v npm >/dev/null 2>&1 && { [ ! -f "$font" ] || $tests; }; then
  packages+=(npm)
fi

if $print; then
  # A machine with nothing has no npm and no font yet.
  printf '%s\n' "${packages[@]}" | grep -vx npm || true
  echo npm
  for p in "${optional[@]}"; do
    ! offered "$p" || echo "$p"
  done
  exit 0
fi

# One query for all of them: this runs before every build.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" "${optional[@]}" 2>/dev/null || true)
missing=() optional_missing=()
for p in "${packages[@]}"; do
  grep -qx "$p install ok installed" <<<"$installed" || missing+=("$p")
done
for p in "${optional[@]}"; do
  grep -qx "$p install ok installed" <<<"$installed" || ! offered "$p" || optional_missing+=("$p")
done

if ((${#missing[@]} + ${#optional_missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 ||
      fail "installing packages needs root and sudo is missing: run this again as root"
    sudo=(sudo)
  fi
  log=$(mktemp -t brisolo-apt.XXXXXX)
  apt() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" >>"$log" 2>&1 </dev/null
  }
  # An update that cannot reach a mirror only warns; the install then names the cause.
  apt update -qq || true
  # Asked again with fresh lists: a release may offer what the old lists did not.
  for p in "${optional[@]}"; do
    grep -qx "$p install ok installed" <<<"$installed" || ! offered "$p" || missing+=("$p")
  done
  if $tests && ((${#gnome[@]} == 0)) && gnome_48_offered; then
    for p in "${test_packages_from_gnome_48[@]}"; do
      grep -qx "$p install ok installed" <<<"$installed" || missing+=("$p")
    done
  fi
  echo "setup: installing packages: ${missing[*]}"
  apt install -y -qq --no-install-recommends "${missing[@]}" ||
    fail "apt-get could not install the packages ($(cause "$log" '^E: ' 'E: ')); all of its output is in $log; fix that and run again"
  rm -f "$log"
fi

# npm_fetch FOLDER WHAT WHO PACKAGE@VERSION: installs it into FOLDER/node_modules;
# WHAT names it in the messages, WHO says who needs it. npm removes from a folder
# what that folder's package.json does not list (and a tree of another release
# gets the font's files alone), so each fetch has a folder of its own.
npm_fetch() {
  local prefix=$1 what=$2 who=$3 package=$4 log registry
  echo "setup: fetching $what"
  mkdir -p "$prefix"
  log=$prefix/npm.log
  # Retries wait seconds, not npm's minute, so an offline machine hears so soon.
  if ! npm install --prefix "$prefix" --no-audit --no-fund --save-exact --fetch-retry-mintimeout=2000 \
    --fetch-retry-maxtimeout=10000 "$package" >"$log" 2>&1 </dev/null; then
    registry=$(npm config get registry 2>/dev/null || true)
    if grep -qE 'E(AI_AGAIN|NOTFOUND|CONNREFUSED|CONNRESET|TIMEDOUT|NETUNREACH|HOSTUNREACH)|ETIMEDOUT|socket hang up' "$log"; then
      fail "could not reach the npm registry ${registry:-(none set)}; $who $what from it once: connect to the network (or choose a registry you can reach with npm config set registry URL) and run again"
    fi
    fail "npm could not fetch $what ($(cause "$log" '^npm (error|ERR!) ' 'npm (error|ERR!) ')); all of its output is in $log; $who it once: fix that and run again"
  fi
  rm -f "$log"
}

[ -f "$font" ] || npm_fetch .deps "the Nunito font" "the build needs" @expo-google-fonts/nunito@0.4.2

# The tests' Node.js feed client uses ws; only the tests fetch it, at this version.
ws_version=8.23.3
if $tests && ! grep -qs "\"version\": \"$ws_version\"" .deps/tests/node_modules/ws/package.json; then
  npm_fetch .deps/tests "npm's ws $ws_version" "the tests need" "ws@$ws_version"
fi
