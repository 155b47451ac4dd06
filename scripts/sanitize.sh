#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tivaro and its tests once with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then builds the fuzzer and
# runs it for a minute. Any sanitizer report, failed test or fuzzer finding
# ends it non-zero.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIVARO_ASAN_BUILD:-$root/build-asan}
fuzzbuild=${TIVARO_FUZZ_BUILD:-$root/build-fuzz}
fuzzseconds=${TIVARO_FUZZ_SECONDS:-60}
jobs=$(nproc)

bash "$root/scripts/deps.sh"

# Qt's libraries have no frame pointers: the slow unwinder gives leak reports
# whole stacks, so the suppressions can name the Qt function that owns a leak.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Tests under ASan and UBSan ($build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVARO_SANITIZE=ON -DTIVARO_WERROR=ON -DTIVARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

cmake -S "$root" -B "$fuzzbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTIVARO_BUILD_FUZZ=ON -DTIVARO_WERROR=ON \
  -DTIVARO_BUILD_GUI=OFF -DTIVARO_BUILD_TESTS=OFF -DTIVARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzzbuild" --parallel "$jobs" --target window_fuzz text_fuzz duration_fuzz history_fuzz

# fuzz TARGET SECONDS MAX_LEN DICT SEEDS: the work corpus grows from the seeds
# across runs; a finding lands in findings/ and ends the script non-zero.
fuzz() {
  local target=$1 seconds=$2 maxlen=$3 dict=$4 seeds=$5
  echo "== Fuzzing $target for $seconds s ($fuzzbuild)"
  mkdir -p "$fuzzbuild/corpus/$target" "$fuzzbuild/findings"
  "$fuzzbuild/bin/$target" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    ${dict:+-dict="$dict"} -artifact_prefix="$fuzzbuild/findings/" -print_final_stats=1 \
    "$fuzzbuild/corpus/$target" "$seeds" 2>&1 | grep -Ev '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|# Uses: '
}
fuzz window_fuzz "$fuzzseconds" 1100 "$root/fuzz/window.dict" "$root/fuzz/corpus/window"
fuzz text_fuzz $((fuzzseconds / 3)) 256 "" "$root/fuzz/corpus/text"
fuzz duration_fuzz $((fuzzseconds / 3)) 300 "$root/fuzz/duration/duration.dict" "$root/fuzz/duration/corpus"
fuzz history_fuzz $((fuzzseconds / 3)) 4096 "" "$root/fuzz/corpus/history"
# The help viewer's readers, in a build of their own (they need Qt Core).
TIVARO_FUZZ_SECONDS=$((fuzzseconds / 3)) bash "$root/scripts/fuzz_help.sh"
echo "sanitizers: clean"
