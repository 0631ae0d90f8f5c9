#!/usr/bin/env bash
# Installs what is needed, builds, and starts the HUD.
#   scripts/run.sh           the HUD, waiting for a ride
#   scripts/run.sh --demo    the HUD with a simulated ride beside it
# Further arguments after --demo go to the simulator (see build/brisolo-sim --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
if [ "${1:-}" = "--demo" ]; then
  shift
  exec ./scripts/demo.sh "$@"
fi
exec ./build/brisolo-hud "$@"
