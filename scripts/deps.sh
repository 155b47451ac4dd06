#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tivaro needs, on Debian 12 and 13, and skips what
# is already there, so a second run takes a moment.
#   scripts/deps.sh        everything: building, running and every test, tool and
#                          check (and the de_DE.UTF-8 locale the text-rule tests run under)
#   scripts/deps.sh run    only what building and running the program needs
# Names are the release's own: no package named after one release's version.
set -euo pipefail
what=${1:-test}

# Building and running: compiler, Qt, chmlib, the help compiler, and a font
# with the metrics the layout is drawn for.
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libxkbcommon-dev libxkbcommon-x11-dev xkb-data libxcb1-dev
  libchm-dev fp-utils
  fonts-liberation fontconfig
)
# Testing, checking and packaging on top of that (LibreOffice without its GUI
# converts the exported history as a spreadsheet user opens it; setpriv,
# unshare and mount give the full-disk test its own small file systems).
packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  locales fonts-dejavu-core
  procps xvfb xauth xdotool xclip openbox x11-xkb-utils x11-xserver-utils x11-apps
  xserver-xorg-core xserver-xorg-video-dummy
  python3 python3-xlib
  at-spi2-core python3-pyatspi dbus qt6ct
  clang libclang-rt-dev clang-format clang-tidy
  desktop-file-utils appstream lintian dpkg-dev file man-db groff-base
  libwayland-dev qt6-wayland sway wtype wl-clipboard
  orca speech-dispatcher speech-dispatcher-audio-plugins
  libreoffice-calc-nogui
  util-linux mount
)
case $what in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${packages[@]}") ;;
  *) echo "usage: scripts/deps.sh [run|test]" >&2; exit 2 ;;
esac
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
