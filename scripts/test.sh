#!/usr/bin/env bash
# Installs what the tests need besides what building and running does, builds
# with warnings as errors, runs every test, then builds again under
# AddressSanitizer + UndefinedBehaviorSanitizer and runs every test a second time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests

jobs=$(nproc)

echo "== build (warnings as errors)"
cmake -S . -B build -DBRISOLO_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
(cd build && ctest --output-on-failure)

echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -DBRISOLO_WERROR=ON -DBRISOLO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests under sanitizers"
# Leak checking is off: Qt's font and platform caches live until exit by design.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure)

echo "== fuzzers (a short run of each; scripts/fuzz.sh with no argument runs 10 million)"
./scripts/fuzz.sh 20000
