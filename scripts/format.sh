#!/usr/bin/env bash
# Formats every C++ source with the project's .clang-format; with --check it
# changes nothing and fails on the first file that differs.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: clean"
else
  clang-format -i "${files[@]}"
fi
