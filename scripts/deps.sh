#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tivaro needs, on Debian 12 and 13, and skips what
# is already there, so a second run takes a moment.
#   scripts/deps.sh          everything: building, running, packaging and every
#                            test, tool and check (and the de_DE.UTF-8 locale the
#                            text-rule tests run under)
#   scripts/deps.sh run      what building and running the program needs
#   scripts/deps.sh package  what building the program and its Debian package needs
#   scripts/deps.sh --list SET   prints the packages of SET (build, run, package
#                            or test), one a line, and installs nothing
# Names are the release's own: no package named after one release's version.
set -euo pipefail
list=no
if [ "${1:-}" = --list ]; then list=yes; shift; fi
what=${1:-test}

# What the build itself needs, written once: every set below starts with it, so
# none can lack a package a CMake file asks for. Compiler and CMake; Qt; what
# shell/keys and shell/window ask pkg-config for (xkbcommon, xkbcommon-x11,
# wayland-client, xcb); chmlib and the help compiler.
build_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libxkbcommon-dev libxkbcommon-x11-dev libwayland-dev libxcb1-dev
  libchm-dev fp-utils
)
# Running on top of that: Qt's German texts, the keymaps, the Wayland platform
# (X11's comes with Qt), and a font with the metrics the layout is drawn for.
run_packages=(
  qt6-translations-l10n xkb-data qt6-wayland
  fonts-liberation fontconfig
)
# Packaging: cpack reads the binaries with file, and dpkg-shlibdeps computes the
# package's library dependencies.
package_packages=(file dpkg-dev)
# Testing and checking on top of all that (LibreOffice without its GUI converts
# the exported history as a spreadsheet user opens it; setpriv, unshare and
# mount give the full-disk test its own small file systems).
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  locales fonts-dejavu-core
  procps xvfb xauth xdotool xclip openbox x11-xkb-utils x11-xserver-utils x11-apps
  xserver-xorg-core xserver-xorg-video-dummy
  python3 python3-xlib
  at-spi2-core python3-pyatspi dbus qt6ct
  clang libclang-rt-dev clang-format clang-tidy
  desktop-file-utils appstream lintian man-db groff-base
  sway wtype wl-clipboard
  orca speech-dispatcher speech-dispatcher-audio-plugins
  libreoffice-calc-nogui
  util-linux mount
)
case $what in
  build) packages=("${build_packages[@]}") ;;
  run) packages=("${build_packages[@]}" "${run_packages[@]}") ;;
  package) packages=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh [--list] [build|run|package|test]" >&2; exit 2 ;;
esac
if [ "$list" = yes ]; then printf '%s\n' "${packages[@]}"; exit 0; fi
# Extra packages a later step may ask for: TIVARO_EXTRA_PACKAGES="a b".
read -r -a extra <<<"${TIVARO_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  [ -n "$p" ] || continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # sudo drops the environment: the frontend goes on the command line.
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "$what" = test ] || exit 0
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  as_root sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
