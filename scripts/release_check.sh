#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's test command (bash scripts/test.sh) in a fresh minimal root
# of a Debian release, made with debootstrap from this machine's own Debian
# mirror: what a new user on a fresh machine of that release gets. Run as root.
#
#   scripts/release_check.sh [--user] [--cores N] [--keep] [--no-test] [--root DIR]
#                            [--start] [--package] RELEASE
#
#   RELEASE    a Debian codename: bookworm (12), trixie (13), ...
#   --user     run the test command as a normal user with sudo, not as root
#   --cores N  run the test command on N cores only (taskset), as a small machine
#              would; or on the cores of a list such as 4-7
#   --keep     keep the root afterwards (its path is printed) instead of removing it
#   --no-test  stop after making the root (with --keep: to try things in it by hand)
#   --root DIR make the root at DIR (a new or empty folder), or run again in a
#              root kept there before; the source is copied anew (implies --keep)
#   --start    instead of the test command, the start command (bash scripts/run.sh)
#              on an X server of this machine (Xvfb): passes once the window
#              appears and Ctrl+Q ends the program with status 0
#   --package  instead of the test command (or after --start), the package
#              command (bash scripts/package.sh); the package is then installed
#              with apt in a second fresh root and must show its window there
#
# The source is the working tree as it is (tracked and new files, without what
# .gitignore leaves out), so uncommitted changes are checked too. The root
# lives below TMPDIR (default /var/tmp) and needs about 3 GB.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)

as_user=no cores="" keep=no run_test=yes release="" reuse="" start=no package=no
while [ $# -gt 0 ]; do
  case $1 in
    --user) as_user=yes ;;
    --cores) cores=$2; shift ;;
    --keep) keep=yes ;;
    --no-test) run_test=no ;;
    --root) reuse=$2; keep=yes; shift ;;
    --start) start=yes ;;
    --package) package=yes ;;
    -h | --help) sed -n '3,27p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "release_check: unknown option $1" >&2; exit 2 ;;
    *) release=$1 ;;
  esac
  shift
done
[ -n "$release" ] || { echo "usage: scripts/release_check.sh [--user] [--cores N] [--keep] [--no-test] [--root DIR] [--start] [--package] RELEASE (--help says more)" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "release_check: debootstrap and chroot need root" >&2; exit 1; }
if ! command -v debootstrap >/dev/null || ! command -v wget >/dev/null; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap wget >/dev/null
fi
tools=(debootstrap wget unshare chroot taskset git)
[ "$start$package" = nono ] || tools+=(Xvfb xdotool)
for tool in "${tools[@]}"; do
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

# make_root DIR [PACKAGE,...]: a minimal root of the release in the empty folder DIR.
make_root() {
  local dir=$1 include=ca-certificates${2:+,$2}
  chmod 755 "$dir"  # apt's own user reads below it
  stamp "debootstrap --variant=minbase $release from $mirror into $dir"
  debootstrap --variant=minbase --include="$include" "$release" "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 || {
    tail -n 30 "$dir.debootstrap.log" >&2; rm -f "$dir.debootstrap.log"; return 1; }
  rm -f "$dir.debootstrap.log"
  {
    echo "deb $mirror $release main"
    echo "deb $mirror $release-updates main"
    [ -z "$security" ] || echo "deb ${security%/} $release-security main"
  } >"$dir/etc/apt/sources.list"
  cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
  stamp "root ready: Debian $(cat "$dir/etc/debian_version")"
}

roots=()  # made here, removed at the end unless kept
pids=()   # started here, ended at the end
work=""
cleanup() {
  local p r
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -z "$work" ] || rm -rf "$work"
  for r in "${roots[@]}"; do
    if [ "$keep" = yes ]; then stamp "root kept at $r"; else rm -rf --one-file-system "$r"; fi
  done
}
trap cleanup EXIT
sudo_in_root=$([ "$as_user" = yes ] && echo sudo || true)
if [ -n "$reuse" ] && [ -f "$reuse/etc/debian_version" ]; then
  root=$(cd "$reuse" && pwd)
  roots+=("$root")
elif [ -n "$reuse" ]; then
  # A new root at the path given: a folder that does not exist yet, or an empty one.
  if [ -e "$reuse" ] && { [ ! -d "$reuse" ] || [ -n "$(ls -A "$reuse")" ]; }; then
    echo "release_check: --root $reuse is neither an empty folder nor a root kept before" >&2
    exit 2
  fi
  mkdir -p "$reuse"
  root=$(cd "$reuse" && pwd)
  roots+=("$root")
  make_root "$root" "$sudo_in_root"
else
  root=$(mktemp -d "${TMPDIR:-/var/tmp}/tivaro-$release-XXXXXX")
  roots+=("$root")
  make_root "$root" "$sudo_in_root"
fi

# The source as the working tree has it (over an earlier copy, its build kept).
mkdir -p "$root/src/tivaro"
git -C "$src" ls-files -z --cached --others --exclude-standard |
  (cd "$src" && xargs -0 tar --no-recursion --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$root/src/tivaro"

user_runner() {  # user_runner ROOT: the command prefix that runs as the user of the check
  if [ "$as_user" = yes ]; then
    [ -x "$1/usr/bin/sudo" ] || chroot "$1" sh -c 'apt-get update -qq && apt-get install -y -qq sudo' >/dev/null
    chroot "$1" id tester >/dev/null 2>&1 || chroot "$1" useradd --create-home --shell /bin/bash tester
    echo 'tester ALL=(ALL) NOPASSWD: ALL' >"$1/etc/sudoers.d/tester"
    chmod 0440 "$1/etc/sudoers.d/tester"
    [ ! -d "$1/src/tivaro" ] || chroot "$1" chown -R tester:tester /src/tivaro
    runner=(chroot --userspec=tester:tester "$1" /usr/bin/env -i HOME=/home/tester USER=tester LOGNAME=tester)
  else
    runner=(chroot "$1" /usr/bin/env -i HOME=/root USER=root LOGNAME=root)
  fi
  runner+=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb ${display:+DISPLAY=$display})
  # N cores are the first N; a list (say 4-7) names them.
  [ -z "$cores" ] || runner=(taskset -c "$cores" "${runner[@]}")
}
if [[ $cores =~ ^[0-9]+$ ]]; then cores="0-$((cores - 1))"; fi

# in_root ROOT COMMAND: runs the shell command in /src/tivaro of the root (or in
# / where there is none) by "${runner[@]}", in a mount namespace of its own:
# /proc, /sys and /dev inside the root go away with it, whatever happens to
# this script.
in_root() {
  unshare --mount --propagation private bash -c '
    set -e
    root=$1; command=$2; shift 2
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    cd "$root"
    exec "$@" bash -c "cd /src/tivaro 2>/dev/null || cd /; $command"
  ' _ "$1" "$2" "${runner[@]}"
}

[ "$run_test" = yes ] || exit 0
who=$([ "$as_user" = yes ] && echo "a normal user with sudo" || echo root)${cores:+ on cores $cores}

if [ "$start$package" = nono ]; then
  user_runner "$root"
  stamp "bash scripts/test.sh as $who"
  status=0
  in_root "$root" "bash scripts/test.sh" || status=$?
  stamp "bash scripts/test.sh exited with $status"
  exit "$status"
fi

# An X server of this machine, which the roots reach through its abstract
# socket; the window's appearing there is what the start is checked by.
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  grep -q '^[0-9]\+$' "$work/display" 2>/dev/null && break
  sleep 0.1
done
grep -q '^[0-9]\+$' "$work/display" || { cat "$work/xvfb.log" >&2; echo "release_check: Xvfb did not start" >&2; exit 1; }
display=:$(cat "$work/display")

# started_and_shown ROOT COMMAND: runs the command in the root, which ends in
# the program; passes when the window appears and Ctrl+Q then ends it with 0.
started_and_shown() {
  local job wid status=0 waited=0 limit=${TIVARO_START_TIMEOUT:-3600}
  in_root "$1" "$2" &
  job=$!
  pids+=("$job")
  until wid=$(DISPLAY=$display xdotool search --onlyvisible --name '^Tivaro$' 2>/dev/null | head -n 1) && [ -n "$wid" ]; do
    if ! kill -0 "$job" 2>/dev/null; then
      wait "$job" || status=$?
      stamp "$2 ended with $status before the window appeared"
      return 1
    fi
    ((waited < limit)) || { stamp "no window after $limit s"; return 1; }
    sleep 2
    waited=$((waited + 2))
  done
  stamp "the Tivaro window appeared on $display"
  sleep 1
  DISPLAY=$display xdotool windowfocus --sync "$wid" key ctrl+q
  for _ in $(seq 100); do kill -0 "$job" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$job" 2>/dev/null && { stamp "Ctrl+Q did not end the program"; return 1; }
  wait "$job" || status=$?
  stamp "$2 exited with $status after Ctrl+Q"
  return "$status"
}

if [ "$start" = yes ]; then
  user_runner "$root"
  stamp "bash scripts/run.sh as $who, on $display"
  started_and_shown "$root" "bash scripts/run.sh" || exit 1
fi
[ "$package" = yes ] || exit 0

user_runner "$root"
stamp "bash scripts/package.sh as $who"
status=0
in_root "$root" "bash scripts/package.sh" || status=$?
stamp "bash scripts/package.sh exited with $status"
[ "$status" -eq 0 ] || exit "$status"
deb=$(ls "$root"/src/tivaro/build/tivaro_*.deb)
# The package alone in a second fresh root, as a user installs it there.
clean=$(mktemp -d "${TMPDIR:-/var/tmp}/tivaro-$release-clean-XXXXXX")
roots+=("$clean")
make_root "$clean"
cp "$deb" "$clean/tmp.deb"
runner=(chroot "$clean" /usr/bin/env -i HOME=/root USER=root LOGNAME=root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb DISPLAY=$display)
stamp "apt-get install ./${deb##*/} in a fresh root, then /usr/bin/tivaro on $display"
started_and_shown "$clean" "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp.deb >/dev/null && exec /usr/bin/tivaro" || exit 1
