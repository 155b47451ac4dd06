#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's test command (bash scripts/test.sh) in a fresh minimal root
# of a Debian release, made with debootstrap from this machine's own Debian
# mirror: what a new user on a fresh machine of that release gets. Run as root.
#
#   scripts/release_check.sh [--user] [--cores N] [--keep] [--no-test] [--root DIR] RELEASE
#
#   RELEASE    a Debian codename: bookworm (12), trixie (13), ...
#   --user     run the test command as a normal user with sudo, not as root
#   --cores N  run the test command on N cores only (taskset), as a small machine
#              would; or on the cores of a list such as 4-7
#   --keep     keep the root afterwards (its path is printed) instead of removing it
#   --no-test  stop after making the root (with --keep: to try things in it by hand)
#   --root DIR run again in a root kept before; the source is copied anew (implies --keep)
#
# The source is the working tree as it is (tracked and new files, without what
# .gitignore leaves out), so uncommitted changes are checked too. The root
# lives below TMPDIR (default /var/tmp) and needs about 3 GB.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)

as_user=no cores="" keep=no run_test=yes release="" reuse=""
while [ $# -gt 0 ]; do
  case $1 in
    --user) as_user=yes ;;
    --cores) cores=$2; shift ;;
    --keep) keep=yes ;;
    --no-test) run_test=no ;;
    --root) reuse=$2; keep=yes; shift ;;
    -h | --help) sed -n '3,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "release_check: unknown option $1" >&2; exit 2 ;;
    *) release=$1 ;;
  esac
  shift
done
[ -n "$release" ] || { echo "usage: scripts/release_check.sh [--user] [--cores N] [--keep] [--no-test] RELEASE" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "release_check: debootstrap and chroot need root" >&2; exit 1; }
if ! command -v debootstrap >/dev/null || ! command -v wget >/dev/null; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap wget >/dev/null
fi
for tool in debootstrap wget unshare chroot taskset git; do
  command -v "$tool" >/dev/null || { echo "release_check: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done

# This machine's Debian mirror: the first main-archive source in its apt
# configuration (one-line or deb822 form), not the security archive.
mirror_of() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; break } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }' "$f"
  done
}
mirror=$(mirror_of | grep -E '/debian/?$' | head -n 1 || true)
security=$(mirror_of | grep -E '/debian-security/?$' | head -n 1 || true)
[ -n "$mirror" ] || { echo "release_check: no Debian mirror in /etc/apt/sources.list*" >&2; exit 1; }
mirror=${mirror%/}
release_file=$(wget -qO- "$mirror/dists/$release/Release" 2>&1 || true)
if ! grep -qx "Codename: $release" <<<"$release_file"; then
  echo "release_check: $mirror does not serve the release $release" >&2
  exit 1
fi

started=$(date +%s)
stamp() { printf '[release_check %s +%ds] %s\n' "$release" $(($(date +%s) - started)) "$*"; }

cleanup() {
  if [ "$keep" = yes ]; then stamp "root kept at $root"; else rm -rf --one-file-system "$root"; fi
}
if [ -n "$reuse" ]; then
  root=$(cd "$reuse" && pwd)
  trap cleanup EXIT
else
  root=$(mktemp -d "${TMPDIR:-/var/tmp}/tivaro-$release-XXXXXX")
  chmod 755 "$root"  # apt's own user reads below it
  trap cleanup EXIT
  stamp "debootstrap --variant=minbase $release from $mirror"
  include=ca-certificates
  [ "$as_user" = yes ] && include+=,sudo
  debootstrap --variant=minbase --include="$include" "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
    tail -n 30 "$root.debootstrap.log" >&2; rm -f "$root.debootstrap.log"; exit 1; }
  rm -f "$root.debootstrap.log"
  {
    echo "deb $mirror $release main"
    echo "deb $mirror $release-updates main"
    [ -z "$security" ] || echo "deb ${security%/} $release-security main"
  } >"$root/etc/apt/sources.list"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  stamp "root ready: Debian $(cat "$root/etc/debian_version")"
fi

# The source as the working tree has it (over an earlier copy, its build kept).
mkdir -p "$root/src/tivaro"
git -C "$src" ls-files -z --cached --others --exclude-standard |
  (cd "$src" && xargs -0 tar --no-recursion --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$root/src/tivaro"

if [ "$as_user" = yes ]; then
  [ -x "$root/usr/bin/sudo" ] || chroot "$root" sh -c 'apt-get update -qq && apt-get install -y -qq sudo' >/dev/null
  chroot "$root" id tester >/dev/null 2>&1 || chroot "$root" useradd --create-home --shell /bin/bash tester
  echo 'tester ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/tester"
  chmod 0440 "$root/etc/sudoers.d/tester"
  chroot "$root" chown -R tester:tester /src/tivaro
  runner=(chroot --userspec=tester:tester "$root" /usr/bin/env -i HOME=/home/tester USER=tester LOGNAME=tester)
else
  runner=(chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root)
fi
runner+=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb)
# N cores are the first N; a list (say 4-7) names them.
if [[ $cores =~ ^[0-9]+$ ]]; then cores="0-$((cores - 1))"; fi
[ -z "$cores" ] || runner=(taskset -c "$cores" "${runner[@]}")

[ "$run_test" = yes ] || exit 0

stamp "bash scripts/test.sh as $([ "$as_user" = yes ] && echo "a normal user with sudo" || echo root)${cores:+ on cores $cores}"
# A mount namespace of its own: /proc, /sys and /dev inside the root go away
# with it, whatever happens to this script.
status=0
unshare --mount --propagation private bash -c '
  set -e
  root=$1; shift
  mount -t proc proc "$root/proc"
  mount -t sysfs sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmp "$root/tmp"
  cd "$root"
  exec "$@" bash -c "cd /src/tivaro && bash scripts/test.sh"
' _ "$root" "${runner[@]}" || status=$?
stamp "bash scripts/test.sh exited with $status"
exit "$status"
