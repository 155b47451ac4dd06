#!/usr/bin/env bash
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
export LSAN_OPTIONS=suppressions=$root/bench/sanitize/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Tests under ASan and UBSan ($build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVARO_SANITIZE=ON -DTIVARO_WERROR=ON -DTIVARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

echo "== Fuzzing the main window's operations for ${fuzzseconds} s ($fuzzbuild)"
cmake -S "$root/bench/fuzz" -B "$fuzzbuild" -DCMAKE_CXX_COMPILER=clang++ -DTIVARO_WERROR=ON >/dev/null
cmake --build "$fuzzbuild" --parallel "$jobs" --target window_fuzz
mkdir -p "$fuzzbuild/corpus" "$fuzzbuild/findings"
# The work corpus grows from the seeds across runs; a finding lands in findings/.
"$fuzzbuild/window_fuzz" -max_total_time="$fuzzseconds" -max_len=512 -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/bench/fuzz/window.dict" -artifact_prefix="$fuzzbuild/findings/" -print_final_stats=1 \
  "$fuzzbuild/corpus" "$root/bench/fuzz/corpus/window" 2>&1 | grep -Ev '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|# Uses: '
echo "sanitizers: clean"
