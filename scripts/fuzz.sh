#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs each for SECONDS, all at once; fails if any of them finds a crash, a sanitizer report, a
# leak or a hang.   scripts/fuzz.sh [SECONDS=60]
# Seeds: fuzz/corpus/<target>/ (real files) and the shipped maps. What the fuzzers learn stays in
# build/fuzz/corpus-<target>/; crashing inputs are written to build/fuzz/crash-<target>-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
./scripts/deps.sh
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNOSIGNAL_FUZZ=ON \
  -DNOSIGNAL_TESTS=OFF -DNOSIGNAL_BENCH=OFF -DNOSIGNAL_DESKTOP=OFF >/dev/null
targets=(store record level host)
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
declare -A pids
for t in "${targets[@]}"; do
  corpus="$build/corpus-$t"
  mkdir -p "$corpus"
  seeds=(fuzz/corpus/"$t")
  [ "$t" = level ] && seeds+=(assets/levels)
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/crash-$t-" \
    "$corpus" "${seeds[@]}" >"$build/fuzz_$t.log" 2>&1 &
  pids[$t]=$!
done
failed=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_$t.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz_$t: clean, $runs inputs in ${seconds} s"
  else
    echo "fuzz_$t: FAILED (see $build/fuzz_$t.log)" >&2
    tail -n 40 "$build/fuzz_$t.log" >&2
    failed=1
  fi
done
exit $failed
