#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the project's .clang-tidy over every C++ source file of
# the project, in parallel, on a build folder of its own; any finding fails.
# Generated code (moc output, resources) is not looked at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIVARO_TIDY_BUILD:-$root/build-tidy}
jobs=$(nproc)

bash "$root/scripts/deps.sh"

cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The Qt tests include their moc output, so moc runs first.
mapfile -t autogen < <(cmake --build "$build" --target help | grep -o '[A-Za-z0-9_]*_autogen$' | sort -u)
if [ "${#autogen[@]}" -gt 0 ]; then
  cmake --build "$build" --parallel "$jobs" --target "${autogen[@]}" >/dev/null
fi
# The fuzzers build with clang, in a configuration of their own.
cmake -S "$root" -B "$build/fuzz" -DCMAKE_CXX_COMPILER=clang++ -DTIVARO_BUILD_FUZZ=ON -DTIVARO_BUILD_GUI=OFF \
  -DTIVARO_BUILD_TESTS=OFF -DTIVARO_BUILD_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake -S "$root/fuzz/help" -B "$build/fuzz-help" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

# Findings in the project's own headers count too, in generated ones not.
root_re=$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')
export TIDY_FILTER="^$root_re/(app|bench|calculator|fuzz|packaging|shell|tests|time)/"

# One file: its findings printed in one piece, without clang's tallies.
tidy_one() {
  local out rc=0
  out=$(clang-tidy -p "$1" --quiet --header-filter="$TIDY_FILTER" "$2" 2>&1) || rc=$?
  grep -Ev '^[0-9]+ warnings? (generated|and [0-9]+ errors? generated)\.$' <<<"$out" || true
  return "$rc"
}
export -f tidy_one

cd "$root"
mapfile -t files < <(git ls-files '*.cpp')
status=0
for f in "${files[@]}"; do
  case $f in
    fuzz/help/*) printf '%s\0%s\0' "$build/fuzz-help" "$f" ;;
    fuzz/*) printf '%s\0%s\0' "$build/fuzz" "$f" ;;
    *) printf '%s\0%s\0' "$build" "$f" ;;
  esac
done | xargs -0 -n 2 -P "$jobs" bash -c 'tidy_one "$0" "$1"' || status=$?
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above" >&2
  exit 1
fi
echo "tidy: clean (${#files[@]} files)"
