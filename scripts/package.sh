#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tivaro (Release, without tests and
# benchmarks) and makes its Debian package, build/tivaro_<version>_<arch>.deb.
#   TIVARO_PACKAGE_BUILD=DIR  builds in DIR instead of build/ (the package test does)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIVARO_PACKAGE_BUILD:-$root/build}
bash "$root/scripts/deps.sh" package
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIVARO_BUILD_TESTS=OFF -DTIVARO_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
cpack -G DEB
