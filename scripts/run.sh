#!/usr/bin/env bash
# Installs what is needed, builds the programs it starts, and starts the HUD.
#   scripts/run.sh           the HUD, waiting for a ride
#   scripts/run.sh --demo    the HUD with a simulated ride beside it
# Further arguments after --demo go to the simulator (see build/brisolo-sim --help).
# Each stage says one line; a stage that fails ends with one line on standard
# error naming the cause and the way out, and status 1. It installs only what
# building and running needs, and builds in build/ with settings of its own:
# a release build without the tests, each library compiled as one file, the
# quickest from scratch. scripts/test.sh installs and builds the rest elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "run: $*" >&2
  exit 1
}

./scripts/setup.sh

# brisolo-demo is the HUD and the simulator.
target=brisolo-hud
demo=false
if [ "${1:-}" = "--demo" ]; then
  shift
  demo=true
  target=brisolo-demo
fi

mkdir -p build
# Ninja: with nothing changed its build takes a tenth of a second where make
# took one to two. CMake cannot switch a folder to another generator, so a
# folder make built before starts afresh (once).
if [ -f build/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build/CMakeCache.txt; then
  rm -rf build/CMakeCache.txt build/CMakeFiles
fi
# Named, not left to the cache: a folder set up otherwise before is set back.
if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISOLO_UNITY=ON -DBRISOLO_TESTS=OFF \
  -DBRISOLO_WERROR=OFF -DBRISOLO_SANITIZE=OFF >build/configure.log 2>&1; then
  # CMake's own message: the indented lines after its first "CMake Error" line.
  why=$(awk '/^CMake Error/ { on = 1; next }
             on && /^  / { sub(/^ +/, ""); msg = msg (msg ? " " : "") $0; next }
             on { exit }
             END { gsub(/  +/, " ", msg); print msg }' build/configure.log)
  fail "cmake could not configure the build (${why:-see build/configure.log}); all of its output is in build/configure.log"
fi

# One line, its figure the build's own percentage (make: "[ 42%]", ninja: "[12/80]",
# or done when it has nothing to do).
# On a terminal the figure changes in place; elsewhere each tenth is added to the line.
progress() {
  local line shown=-1 now
  if [ -t 1 ]; then
    printf 'run: building (0%%)'
    shown=0
  else
    printf 'run: building:'
  fi
  while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      now=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      now=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
    elif [ "$line" = "ninja: no work to do." ]; then
      now=100
    else
      continue
    fi
    if [ -t 1 ]; then
      [ "$now" -eq "$shown" ] || printf '\rrun: building (%d%%)' "$now"
      shown=$now
    elif [ $((now / 10)) -gt $((shown / 10)) ] || [ "$shown" -lt 0 ]; then
      printf ' %d%%' "$now"
      shown=$now
    fi
  done
  echo
}

status=0
cmake --build build -j"$(nproc)" --target "$target" 2>&1 | tee build/build.log | progress || status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
  why=$(grep -m1 -E 'error:|Error [0-9]+|No rule to make|undefined reference' build/build.log || true)
  fail "the build failed (${why:-exit status $status}); all of its output is in build/build.log: fix that and run again"
fi

if $demo; then
  echo "run: starting the HUD and a simulated ride"
  exec ./scripts/demo.sh "$@"
fi
echo "run: starting the HUD; it shows with a ride's first update (./build/brisolo-hud --show calls it up)"
exec ./build/brisolo-hud "$@"
