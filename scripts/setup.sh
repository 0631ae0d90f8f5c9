#!/usr/bin/env bash
# Installs what Brisolo HUD needs on Debian 12, 13 or unstable:
#   scripts/setup.sh           what building and running the programs needs (scripts/run.sh)
#   scripts/setup.sh --tests   that and what the tests add (scripts/test.sh)
#   scripts/setup.sh [--tests] --print-packages
#                              installs nothing: prints, one a line, the packages it would
#                              install on a machine of this release that has none of them
#   scripts/setup.sh --offered PACKAGE
#                              installs nothing: prints the version of PACKAGE this release's
#                              package lists offer; status 1 when they offer none
# Idempotent and quiet when all is present. Works as root or through sudo.
# Each step it takes says one line; a step that fails ends with one line on
# standard error naming the cause and the way out, and status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

# The packages, by who needs them: one list that other scripts and the tests read too.
. scripts/packages.sh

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

# candidate PACKAGE: prints the version this release's package lists would
# install; status 1 when they have none. The answer is read whole before it is
# searched: a reader that stops at its first match (grep -q) would end
# apt-cache by SIGPIPE while it still writes, and under pipefail that reads as
# "not offered".
candidate() {
  local policy
  policy=$(apt-cache policy "$1" 2>/dev/null) || return 1
  sed -n 's/^ *Candidate: \([^(].*\)/\1/p' <<<"$policy" | grep .
}

# offered PACKAGE: whether this release's package lists have a version of it to install.
offered() {
  candidate "$1" >/dev/null
}

# gnome_48_offered: whether this release's package lists offer mutter 48 or newer.
gnome_48_offered() {
  local version
  version=$(candidate mutter) && dpkg --compare-versions "$version" ge 48
}

# plasma_6_offered: whether this release's package lists offer Plasma 6 or newer.
plasma_6_offered() {
  local version
  version=$(candidate plasma-workspace) && dpkg --compare-versions "$version" ge 4:6
}

# portal_before_1_18_offered: whether this release's package lists offer an
# xdg-desktop-portal older than 1.18.
portal_before_1_18_offered() {
  local version
  version=$(candidate xdg-desktop-portal) && dpkg --compare-versions "$version" lt 1.18
}

tests=false print=false
while (($#)); do
  case "$1" in
    --tests) tests=true ;;
    --print-packages) print=true ;;
    # For the tests, which use a package where the release has it: installs
    # nothing, prints the version offered, status 1 when there is none.
    --offered)
      (($# == 2)) || fail "--offered takes one package, and nothing after it"
      candidate "$2" || exit 1
      exit 0
      ;;
    *) fail "unknown argument '$1': give none for what building and running needs, --tests for the tests' packages too, and --print-packages to list them instead" ;;
  esac
  shift
done
optional=() gnome=() plasma=() portal=()
packages=("${run_packages[@]}")
if $tests; then
  packages+=("${test_packages[@]}")
  optional=("${test_packages_where_offered[@]}")
  ! gnome_48_offered || gnome=("${test_packages_from_gnome_48[@]}")
  packages+=("${gnome[@]}")
  ! plasma_6_offered || plasma=("${test_packages_from_plasma_6[@]}")
  packages+=("${plasma[@]}")
  ! portal_before_1_18_offered || portal=("${test_packages_before_portal_1_18[@]}")
  packages+=("${portal[@]}")
fi
# The rounded face is only published on npm; it is embedded into the program at build time.
font=$nunito_font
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
is_installed() {
  grep -qx "$1 install ok installed" <<<"$installed"
}
missing=() optional_missing=()
for p in "${packages[@]}"; do
  is_installed "$p" || missing+=("$p")
done
for p in "${optional[@]}"; do
  is_installed "$p" || ! offered "$p" || optional_missing+=("$p")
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
    is_installed "$p" || ! offered "$p" || missing+=("$p")
  done
  if $tests && ((${#gnome[@]} == 0)) && gnome_48_offered; then
    for p in "${test_packages_from_gnome_48[@]}"; do
      is_installed "$p" || missing+=("$p")
    done
  fi
  if $tests && ((${#plasma[@]} == 0)) && plasma_6_offered; then
    for p in "${test_packages_from_plasma_6[@]}"; do
      is_installed "$p" || missing+=("$p")
    done
  fi
  if $tests && ((${#portal[@]} == 0)) && portal_before_1_18_offered; then
    for p in "${test_packages_before_portal_1_18[@]}"; do
      is_installed "$p" || missing+=("$p")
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

[ -f "$font" ] || npm_fetch .deps "the Nunito font" "the build needs" "${nunito#.deps/node_modules/}@0.4.2"

# The tests' Node.js feed client uses ws; only the tests fetch it, at this version.
ws_version=8.23.3
if $tests && ! grep -qs "\"version\": \"$ws_version\"" .deps/tests/node_modules/ws/package.json; then
  npm_fetch .deps/tests "npm's ws $ws_version" "the tests need" "ws@$ws_version"
fi
