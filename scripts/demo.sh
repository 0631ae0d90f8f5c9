#!/usr/bin/env bash
# Starts the HUD with the ride simulator beside it, so a simulated ride shows
# within seconds. Arguments go to the simulator (see build/brisolo-sim --help),
# for instance: scripts/demo.sh --speed 5 --labels de
# The simulator stops when the HUD ends (Quit in its tray menu, or Ctrl+C).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BRISOLO_BUILD_DIR:-build}

for program in brisolo-hud brisolo-sim; do
  if [ ! -x "$build/$program" ]; then
    echo "demo: $build/$program is missing; build first:" >&2
    echo "  ./scripts/setup.sh && cmake -S . -B build && cmake --build build -j\"\$(nproc)\"" >&2
    exit 1
  fi
done

"$build/brisolo-sim" "$@" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
# In the foreground, so Ctrl+C reaches the HUD; the trap then ends the simulator.
started=$SECONDS
status=0
"$build/brisolo-hud" || status=$?
# A HUD that was already running takes the call and this one ends at once:
# keep riding to the running one.
if [ "$status" -eq 0 ] && [ $((SECONDS - started)) -lt 3 ] && kill -0 "$sim" 2>/dev/null; then
  echo "demo: a HUD is already running; riding to it until Ctrl+C" >&2
  wait "$sim" || true
fi
exit "$status"
