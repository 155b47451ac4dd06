#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tivaro (Release) and starts it. CMake's
# messages stay on the terminal: when configuring stops, they name what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTIVARO_BUILD_TESTS=OFF -DTIVARO_BUILD_BENCH=OFF
cmake --build "$root/build" --parallel "$(nproc)"
exec "$root/build/bin/tivaro" "$@"
