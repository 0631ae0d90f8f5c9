#!/usr/bin/env bash
# Installs what the tests need besides what building and running does, builds
# with warnings as errors, runs every test, then builds again under
# AddressSanitizer + UndefinedBehaviorSanitizer and runs every test a second
# time, and last builds with warnings as errors and runs every test on the other
# of Debian 12 and 13, in a tree of that release (scripts/test-on.sh).
#   scripts/test.sh --here   only the first pass, on this machine alone
set -euo pipefail
cd "$(dirname "$0")/.."
here=false
case "${1:-}" in
  "") ;;
  --here) here=true ;;
  *) echo "test: unknown argument '$1': give none, or --here for one pass on this machine alone" >&2; exit 1 ;;
esac
# Each part says what it is and, when done, how long it took.
part_name="" part_start=$SECONDS
part() {
  [ -z "$part_name" ] || echo "== $part_name: $((SECONDS - part_start)) s"
  part_name=$* part_start=$SECONDS
  [ -z "$part_name" ] || echo "== $part_name"
}
trap 'part' EXIT

part "setup"
./scripts/setup.sh --tests

jobs=$(nproc)

# The other release of the two the README promises.
other=trixie
[ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" != trixie ] || other=bookworm
# Its tree is made and given the tests' packages while this machine builds and
# tests: that is mostly waiting on the archive and the disk. Its output is
# shown if it fails.
if ! $here; then
  tree_log=$(mktemp -t brisolo-tree.XXXXXX)
  # A process group of its own, ended whole if this script stops first.
  setsid bash -c 's=$SECONDS; ./scripts/test-on.sh "$1" ./scripts/setup.sh --tests &&
    echo "test-on: the tree ready in $((SECONDS - s)) s, beside the passes here"' - "$other" >"$tree_log" 2>&1 </dev/null &
  tree_ready=$!
  trap 'part; kill -- "-$tree_ready" 2>/dev/null || true; rm -f "$tree_log"' EXIT
fi

part "build (warnings as errors)"
# A folder of its own: build/ is scripts/run.sh's, with settings of its own.
# Each file compiled alone, so a missing include fails here.
cmake -S . -B build-werror -G Ninja -DBRISOLO_WERROR=ON -DBRISOLO_UNITY=OFF >/dev/null
cmake --build build-werror -j"$jobs"
part "tests"
# Side by side on every core, but for the desktop tests, which run alone.
(cd build-werror && ctest --output-on-failure -j"$jobs")
! $here || exit 0

part "build (AddressSanitizer + UndefinedBehaviorSanitizer)"
# Each library as one file, as scripts/run.sh builds it: a clash between two
# files' helpers fails to build here, and every test runs on that form too.
cmake -S . -B build-asan -G Ninja -DBRISOLO_WERROR=ON -DBRISOLO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DBRISOLO_UNITY=ON >/dev/null
cmake --build build-asan -j"$jobs"
part "tests under sanitizers"
# Leak checking is off: Qt's font and platform caches live until exit by design.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs")

part "fuzzers (a short run of each; scripts/fuzz.sh with no argument runs 10 million)"
./scripts/fuzz.sh 20000

part "every test on Debian's $other"
if ! wait "$tree_ready"; then
  cat "$tree_log" >&2
  echo "test: the $other tree could not be made ready (above)" >&2
  exit 1
fi
sed 's/^/  /' "$tree_log"
rm -f "$tree_log"
./scripts/test-on.sh "$other"
