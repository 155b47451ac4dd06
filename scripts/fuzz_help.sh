#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets of the help viewer's readers with clang and runs each
# for N seconds (default 20), seeded with the real help file's records. Any
# crash, sanitizer report, broken check, hang or memory blow-up fails the run;
# the input that caused it lands in <build>/findings/.
#   bash scripts/fuzz_help.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${TIVARO_FUZZ_SECONDS:-20}}
build=${TIVARO_FUZZ_HELP_BUILD:-$root/build-fuzz-help}
jobs=$(nproc)

bash "$root/scripts/deps.sh"
cmake -S "$root/fuzz/help" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTIVARO_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$jobs"
mkdir -p "$build/findings"

for target in sitemap records page pagelayout; do
  echo "== Fuzzing the ${target} reader for ${seconds} s"
  mkdir -p "$build/corpus-$target"
  # The work corpus grows from the seeds across runs. A page may be up to a
  # few MB; -max_len keeps single runs short enough to find hangs by -timeout.
  set +e
  "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/findings/${target}-" -print_final_stats=1 \
    "$build/corpus-$target" "$root/fuzz/help/corpus/$target" 2>&1 |
    grep -Ev '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|# Uses: |^INFO: |NEW_FUNC'
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "fuzzing the ${target} reader failed (exit $status); inputs in $build/findings/" >&2
    exit "$status"
  fi
done
echo "help readers: clean"
