#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan+UBSan and runs each one.
#   scripts/fuzz.sh [RUNS]    RUNS executions per target (default 10,000,000)
# Findings land in build-fuzz/findings/; the committed seed corpus is never written to.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}

cmake -S . -B build-fuzz -DBRISOLO_FUZZ=ON -DBRISOLO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_ridestate fuzz_hex fuzz_snapshotargs fuzz_settings

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/findings
for t in ridestate hex snapshotargs settings; do
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  cp -n fuzz/corpus/$t/* "$work"/ 2>/dev/null || true
  echo "== fuzz_$t: $runs runs"
  rc=0
  build-fuzz/fuzz/fuzz_$t -runs="$runs" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/findings/$t- "$work" >build-fuzz/fuzz_$t.log 2>&1 || rc=$?
  grep -E '^(Done|stat::number_of_executed_units|SUMMARY)|ERROR' build-fuzz/fuzz_$t.log || true
  if [ "$rc" -ne 0 ]; then
    tail -n 40 build-fuzz/fuzz_$t.log
    echo "fuzz_$t found a fault (exit $rc); see build-fuzz/findings/" >&2
    exit 1
  fi
done
