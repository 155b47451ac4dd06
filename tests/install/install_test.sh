#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks the tree a desktop menu
# relies on; then starts the installed program through bin/tivaro on its own
# X server, presses F1 and checks that the viewer opened the help file next to
# the real program (and complains once that file is gone), and that closing
# the main window ends the program while the viewer is still open. Both
# installs are taken away again by the uninstall recipe of the README.
#
#   install_test.sh <cmake> <build dir> <help project .hhp>
# Exit codes: 0 passed, 1 failed.
set -uo pipefail

CMAKE=$1
BUILD=$2
HHP=$3

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

# Asks the window manager to activate window $1; true once it is the active one.
activate() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# Polls until the command succeeds; gives up after about $1 seconds.
wait_until() {
  local tries=$(($1 * 10)); shift
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

png_size() {  # width x height from the PNG header
  python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' "$1"
}

desktop_key() { sed -n "s/^$2=//p" "$1" | head -n1; }

check_tree() {  # <root: prefix as seen on disk> <prefix as the program knows it>
  local root=$1 prefix=$2 app=$1/lib/tivaro
  check "program in lib/tivaro" test -x "$app/tivaro" -a -f "$app/tivaro"
  check "viewer module beside it" test -f "$app/tivaro_helpviewer.so"
  check "help file beside it" test "$(head -c4 "$app/Tivaro.chm" 2>/dev/null)" = ITSF
  check "bin/tivaro is a link" test -L "$root/bin/tivaro"
  check "the link is relative" test "$(readlink "$root/bin/tivaro")" = ../lib/tivaro/tivaro
  check "the link leads to the program" test "$(readlink -f "$root/bin/tivaro")" = "$(readlink -f "$app/tivaro")"
  check "nothing of the build tree in the program's search path" \
    bash -c "! readelf -d '$app/tivaro' '$app/tivaro_helpviewer.so' | grep -E 'R(UN)?PATH' | grep -qF '$BUILD'"

  local desktop=$root/share/applications/tivaro.desktop
  check "menu entry installed" test -f "$desktop"
  check "menu entry: Type" test "$(desktop_key "$desktop" Type)" = Application
  check "menu entry: Name" test "$(desktop_key "$desktop" Name)" = Tivaro
  check "menu entry: Exec names the installed link, quoted" test "$(desktop_key "$desktop" Exec)" = "\"$prefix/bin/tivaro\""
  check "menu entry: Icon" test "$(desktop_key "$desktop" Icon)" = tivaro
  check "menu entry: Categories" test "$(desktop_key "$desktop" Categories)" = "Utility;Calculator;"
  check "menu entry: English comment" test "$(desktop_key "$desktop" Comment)" = "Convert, add and subtract durations"
  check "menu entry: German comment" test "$(desktop_key "$desktop" 'Comment\[de\]')" = \
    "Zeitdauern umrechnen, addieren und subtrahieren"
  check "menu entry: German generic name" test "$(desktop_key "$desktop" 'GenericName\[de\]')" = Zeitrechner
  check "menu entry is valid" desktop-file-validate "$desktop"
  check "AppStream metadata installed" test -f "$root/share/metainfo/org.tivaro.tivaro.metainfo.xml"
  local page
  for page in man1 de/man1; do
    check "man page $page/tivaro.1.gz names the installed help file" \
      bash -c "gzip -dc '$root/share/man/$page/tivaro.1.gz' | grep -qxF '.I $prefix/lib/tivaro/Tivaro.chm'"
  done
  check "copyright beside the changelog" test -f "$root/share/doc/tivaro/copyright" -a -f "$root/share/doc/tivaro/changelog.gz"
  local icons=0
  for dir in "$root"/share/icons/hicolor/*x*/apps; do
    local size=${dir%/apps}; size=${size##*/}
    check "icon $size" test "$(png_size "$dir/tivaro.png")" = "$size"
    icons=$((icons + 1))
  done
  check "icons in several sizes" test "$icons" -ge 4
  check "a 48x48 icon, which every menu asks for" test -f "$root/share/icons/hicolor/48x48/apps/tivaro.png"
}

# The manifest lists every installed file, the link included, by its path as
# the program knows it (without DESTDIR).
check_manifest() {  # <manifest> <prefix as the program knows it>
  local manifest=$1 prefix=$2
  check "manifest lists the link" grep -qxF "$prefix/bin/tivaro" "$manifest"
  check "manifest lists the program" grep -qxF "$prefix/lib/tivaro/tivaro" "$manifest"
  check "manifest lists the man page" grep -qxF "$prefix/share/man/man1/tivaro.1.gz" "$manifest"
  check "manifest: every path starts with the prefix" test -z "$(awk -v p="$prefix/" 'index($0, p) != 1' "$manifest")"
}

# Whatever the uninstall leaves must be folders only.
check_removed() {  # <what> <root>
  local left
  left=$(find "$2" ! -type d)
  check "$1 leaves no file behind${left:+: $left}" test -z "$left"
}

# ---- the tree, as a package build (DESTDIR) and as `cmake --install --prefix` leave it

DESTDIR=$work/stage "$CMAKE" --install "$BUILD" --prefix /usr >"$work/stage.log" 2>&1 || { cat "$work/stage.log"; fail "cmake --install with DESTDIR"; exit 1; }
cp "$BUILD/install_manifest.txt" "$work/stage.manifest"
check_tree "$work/stage/usr" /usr
check_manifest "$work/stage.manifest" /usr
(export DESTDIR=$work/stage && sed "s|^|$DESTDIR|" "$work/stage.manifest" | xargs rm)
check_removed "uninstall from DESTDIR" "$work/stage"

prefix=$work/prefix
"$CMAKE" --install "$BUILD" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; exit 1; }
cp "$BUILD/install_manifest.txt" "$work/prefix.manifest"
check_tree "$prefix" "$prefix"
check_manifest "$work/prefix.manifest" "$prefix"

# ---- the installed program, started the way the menu starts it

for prog in Xvfb openbox xdotool desktop-file-validate; do
  command -v "$prog" >/dev/null || { fail "$prog is missing (scripts/deps.sh installs it)"; exit 1; }
done

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 -u 3 display_no || { cat "$work/xvfb.log"; fail "Xvfb did not start"; exit 1; }
# Its sockets must lead to it, not to a server of another root on this machine.
/usr/bin/python3 "$(dirname "$0")/../support/xsession.py" --owns "$display_no" "${pids[-1]}" ||
  { fail "display :$display_no is not the Xvfb started here"; exit 1; }
export DISPLAY=:$display_no
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# Ready when it frames a window: one mapped before may stay unmanaged, so
# never activated and never closed by Alt+F4.
/usr/bin/python3 "$(dirname "$0")/../support/xsession.py" --wm-ready "$display_no" ||
  { cat "$work/openbox.log"; fail "openbox did not start managing windows"; exit 1; }

help_title=$(sed -n 's/^Title=//p' "$HHP" | tr -d '\r')
# A sanitizer build keeps the options its test run set. The program runs here
# with a real X connection and no session bus, where libdbus (not built with the
# sanitizer) keeps a buffer to the end: that one is suppressed on top.
sanitizer_env=()
for v in ASAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!v:-}" ] && sanitizer_env+=("$v=${!v}")
done
if [ -n "${ASAN_OPTIONS:-}${LSAN_OPTIONS:-}" ]; then
  # Options are name=value pairs split by ':'; only the one named exactly
  # "suppressions" is the file (print_suppressions is another option).
  supp=$work/lsan.supp
  old=""
  rest=()
  IFS=: read -r -a lsan_opts <<<"${LSAN_OPTIONS:-}"
  for o in "${lsan_opts[@]}"; do
    case $o in
      suppressions=*) old=${o#suppressions=} ;;
      "") ;;
      *) rest+=("$o") ;;
    esac
  done
  : >"$supp"
  if [ -n "$old" ]; then
    cat "$old" >>"$supp" || { fail "the suppression file $old cannot be read"; exit 1; }
  fi
  echo "leak:libdbus-1.so" >>"$supp"
  lsan="suppressions=$supp"
  for o in "${rest[@]}"; do lsan+=":$o"; done
  sanitizer_env+=("LSAN_OPTIONS=$lsan")
fi

# Starts the installed program the way the menu does (through the link, from
# an unrelated working directory, nothing of the build in its environment),
# presses F1, waits for a viewer window titled $1, then closes the main window
# and expects the program to end although the viewer is open.
start_press_f1_close() {
  local expect_title=$1 case=$2
  local log="$work/tivaro, $case.log"  # one a case: a failed case's output is not written over
  (cd / && env -i HOME="$work" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work" PATH=/usr/bin:/bin \
     QT_QPA_PLATFORM=xcb "${sanitizer_env[@]}" "$prefix/bin/tivaro" >"$log" 2>&1) &
  local shell_pid=$!
  pids+=($shell_pid)
  if ! wait_until 20 pgrep -P "$shell_pid" -x tivaro >/dev/null; then
    cat "$log"; fail "$case: the program did not start"; return
  fi
  local pid
  pid=$(pgrep -P "$shell_pid" -x tivaro | head -n1)
  pids+=($pid)

  check "$case: runs as the real program behind the link" test "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$prefix/lib/tivaro/tivaro")"
  local main
  main=$(xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Tivaro$' 2>/dev/null | head -n1)
  check "$case: main window shown" test -n "$main"
  check "$case: no help viewer or chmlib at start-up" bash -c "! grep -qE 'libchm|tivaro_helpviewer' /proc/$pid/maps"

  check "$case: the main window takes the focus" wait_until 10 activate "$main"
  xdotool key --clearmodifiers F1
  viewer_open() { xdotool search --all --onlyvisible --pid "$pid" --name "^${expect_title}\$" >/dev/null 2>&1; }
  check "$case: F1 opens the viewer, titled \"$expect_title\"" wait_until 20 viewer_open
  check "$case: the viewer module is the installed one" grep -qF "$prefix/lib/tivaro/tivaro_helpviewer.so" "/proc/$pid/maps"

  # Close the main window as a user does (openbox closes the active window on Alt+F4).
  # The viewer has the focus now; a busy machine may take a moment to hand it back.
  check "$case: the main window takes the focus back" wait_until 10 activate "$main"
  xdotool key --clearmodifiers alt+F4
  local what="$case: closing the main window ends the program, viewer and all"
  if wait_until 20 bash -c "! kill -0 $pid 2>/dev/null"; then
    echo "ok: $what"
    wait "$shell_pid"
    check "$case: the program ended normally" test $? -eq 0
  else
    fail "$what"
    kill "$pid" 2>/dev/null  # or the wait for it never ends
  fi
}

# The help file beside the real program is found and shown; without it the
# viewer says so (titled "Hilfe"), which shows that this file is the one read.
start_press_f1_close "$help_title" "with its help"
mv "$prefix/lib/tivaro/Tivaro.chm" "$work/Tivaro.chm.away"
start_press_f1_close "Hilfe" "without its help"
mv "$work/Tivaro.chm.away" "$prefix/lib/tivaro/Tivaro.chm"

xargs rm <"$work/prefix.manifest"
check_removed "uninstall from the prefix" "$prefix"

if ((failures > 0)); then
  for log in "$work"/tivaro,*.log; do echo "--- $(basename "$log")"; cat "$log"; done
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
