#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Formats every C++ source with the project's .clang-format; with --check it
# changes nothing and fails on the first file that differs, or on a source
# file without its SPDX-License-Identifier line.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' \
    '*.html' '*.css' bench/startup bench/longsession .ci/run)
  unlicensed=()
  for f in "${sources[@]}"; do
    head -n 3 "$f" | grep -q 'SPDX-License-Identifier: ' || unlicensed+=("$f")
  done
  if [ "${#unlicensed[@]}" -gt 0 ]; then
    printf 'format: no SPDX-License-Identifier line in the first three lines of %s\n' "${unlicensed[@]}" >&2
    exit 1
  fi
  echo "format: clean"
else
  clang-format -i "${files[@]}"
fi
