#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with the README's command, bash scripts/package.sh,
# in a folder of its own below the build folder, then checks its name, control fields and file list, unpacks
# it and checks what a menu, a software centre and man read from it, starts the
# packaged program through scripts/screenshot.sh, and runs lintian on it.
#
#   package_test.sh <build dir> <source dir> <version>
# Exit codes: 0 passed, 1 failed.
set -uo pipefail

BUILD=$1
SRC=$2
VERSION=$3

# Warnings lintian may give, each explained in the README's install section.
explained_warnings=(maintscript-calls-ldconfig)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

for tool in dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man file; do
  command -v "$tool" >/dev/null || { fail "$tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

arch=$(dpkg --print-architecture)
deb=$work/tivaro_${VERSION}_${arch}.deb
# Kept between runs, so a second run builds only what changed.
package_build=$BUILD/package
rm -f "$package_build"/tivaro_*.deb
TIVARO_PACKAGE_BUILD=$package_build bash "$SRC/scripts/package.sh" >"$work/package.log" 2>&1 || {
  cat "$work/package.log"; fail "bash scripts/package.sh"; exit 1; }
cp "$package_build/tivaro_${VERSION}_${arch}.deb" "$work/" 2>/dev/null
check "package named tivaro_${VERSION}_${arch}.deb" test -f "$deb"
[ -f "$deb" ] || exit 1

# ---- control fields

field() { dpkg-deb -f "$deb" "$1"; }
check "Package" test "$(field Package)" = tivaro
check "Version is the project's" test "$(field Version)" = "$VERSION"
check "Architecture" test "$(field Architecture)" = "$arch"
check "Section" test "$(field Section)" = utils
check "Maintainer is a name and an address" grep -qE '^[^<]+ <[^@>]+@[^>]+>$' <<<"$(field Maintainer)"
check "Description: a summary and a longer text" test "$(field Description | wc -l)" -ge 3
depends=$(field Depends)
depends_on() { tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$1"; }
# ---- the file list

dpkg-deb -c "$deb" >"$work/list" || fail "dpkg-deb -c"
entry() { grep -qE " \./$1( ->|$)" "$work/list"; }
for path in usr/lib/tivaro/tivaro usr/lib/tivaro/tivaro_helpviewer.so usr/lib/tivaro/Tivaro.chm \
  usr/share/applications/tivaro.desktop usr/share/metainfo/org.tivaro.tivaro.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/tivaro.png usr/share/icons/hicolor/256x256/apps/tivaro.png \
  usr/share/man/man1/tivaro.1.gz usr/share/man/de/man1/tivaro.1.gz \
  usr/share/doc/tivaro/copyright usr/share/doc/tivaro/changelog.gz; do
  check "lists $path" entry "$path"
done
check "bin/tivaro is the relative link" grep -qF ' ./usr/bin/tivaro -> ../lib/tivaro/tivaro' "$work/list"
check "everything below /usr, nothing in /usr/local" \
  bash -c "! awk '{print \$6}' '$work/list' | grep -vE '^\./(usr/.*)?$' && ! grep -qF ./usr/local '$work/list'"
check "every file owned by root" bash -c "awk '{print \$2}' '$work/list' | sort -u | grep -qx root/root"

# ---- the unpacked tree

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
app=$root/usr/lib/tivaro
for elf in "$app/tivaro" "$app/tivaro_helpviewer.so"; do
  check "${elf##*/} is stripped" bash -c "file -b '$elf' | grep -q ', stripped' && ! readelf -S '$elf' | grep -qE '\.symtab|\.debug_'"
done
check "the link leads to the program" test "$(readlink -f "$root/usr/bin/tivaro")" = "$(readlink -f "$app/tivaro")"

# Dependencies by what the program needs, whatever this release calls the
# packages (Debian 13 has libqt6core6t64): the package of each library that the
# program and the viewer load is one; Qt's carries the version dpkg-shlibdeps
# gives (some libraries' packages, GL's and the sanitizers', declare none).
owner() {  # the package of an installed file, found under /usr-merged names too
  local f
  for f in "$1" "$(readlink -f "$1")" "/usr${1#/usr}" "${1#/usr}"; do
    dpkg -S "$f" 2>/dev/null | head -n1 | sed 's/[:,].*//' && return
  done
  return 1
}
dependency() {  # dependency PACKAGE [versioned]
  local d
  [ -n "$1" ] || return 1
  while read -r d; do
    [[ $d == "$1" && -z ${2:-} ]] && return 0
    [[ $d == "$1 (>= "[0-9]* ]] && return 0
  done < <(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ *$//')
  return 1
}
for lib in $(readelf -d "$app/tivaro" "$app/tivaro_helpviewer.so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort -u); do
  path=$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')
  pkg=$([ -n "$path" ] && owner "$path" || true)
  check "Depends on the package of $lib${pkg:+ ($pkg)}" dependency "$pkg"
  if [ "$lib" = libQt6Widgets.so.6 ]; then
    check "Depends on $pkg with the version dpkg-shlibdeps gives" dependency "$pkg" versioned
  fi
done
# Loaded by other ways than the linker: Qt's German texts, and the font with
# Arial's metrics the layout is drawn for.
for dep in qt6-translations-l10n fonts-liberation; do
  check "Depends on $dep" bash -c 'tr "," "\n" <<<"$2" | sed "s/^ *//; s/ .*//" | grep -qxF "$1"' _ "$dep" "$depends"
done

desktop=$root/usr/share/applications/tivaro.desktop
check "menu entry is valid" desktop-file-validate "$desktop"
check "menu entry starts /usr/bin/tivaro" grep -qxF 'Exec="/usr/bin/tivaro"' "$desktop"

metainfo=$root/usr/share/metainfo/org.tivaro.tivaro.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1
check "AppStream metadata valid" test $? -eq 0
# Before appstream 1.0 the validator does not know <developer>, which 1.0 asks
# for; that remark alone is expected (the README explains it).
expected_remark='^I: [^ ]+ unknown-tag developer$'
appstream_major=$(appstreamcli --version | sed -n 's/.*version: *\([0-9]*\)\..*/\1/ip' | head -n1)
[ "${appstream_major:-0}" -ge 1 ] && expected_remark='^$'
check "AppStream metadata without a remark" bash -c "! grep -E '^[EWIP]: ' '$work/appstream.log' | grep -qvE '$expected_remark'" ||
  cat "$work/appstream.log"
# What lintian runs: the whole tree, the file's name against its id included.
appstreamcli validate-tree --no-net "$root" >"$work/appstream-tree.log" 2>&1
check "AppStream tree valid (validate-tree)" test $? -eq 0 || cat "$work/appstream-tree.log"
xml() { python3 -c 'import sys, xml.etree.ElementTree as E
r = E.parse(sys.argv[1]).getroot()
for e in r.findall(sys.argv[2]):
    print(e.get(sys.argv[3]) if len(sys.argv) > 3 else e.text.strip())' "$metainfo" "$@"; }
check "AppStream release is the package version" test "$(xml releases/release version | head -n1)" = "$VERSION"
check "AppStream launchable is the packaged menu entry" test -f "$root/usr/share/applications/$(xml launchable)"
check "AppStream license" test "$(xml project_license)" = GPL-3.0-or-later
check "AppStream German summary" test -n "$(xml "summary[@{http://www.w3.org/XML/1998/namespace}lang='de']")"
check "AppStream screenshot at an https address" grep -q '^https://' <<<"$(xml screenshots/screenshot/image)"

changelog_head=$(gzip -dc "$root/usr/share/doc/tivaro/changelog.gz" | head -n1)
check "changelog's newest entry is this version" test "$changelog_head" = "tivaro ($VERSION) unstable; urgency=medium"
check "copyright points to the GPL-3 text" grep -qF /usr/share/common-licenses/GPL-3 "$root/usr/share/doc/tivaro/copyright"
check "LICENSE is the GPL-3 text" cmp -s "$SRC/LICENSE" /usr/share/common-licenses/GPL-3

for page in man1 de/man1; do
  m=$root/usr/share/man/$page/tivaro.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$m" 2>&1 >/dev/null)
  check "man page $page renders without a warning${warnings:+: $warnings}" test -z "$warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$m" 2>/dev/null)
  check "man page $page names the packaged help file" grep -qF /usr/lib/tivaro/Tivaro.chm <<<"$text"
  check "man page $page lists F1 and F2" bash -c "grep -qE '^ +F1' <<<\"\$1\" && grep -qE '^ +F2' <<<\"\$1\"" _ "$text"
done
check "German man page is German" bash -c "LC_ALL=C.UTF-8 man -l '$root/usr/share/man/de/man1/tivaro.1.gz' 2>/dev/null | grep -q '^BESCHREIBUNG'"

# ---- the packaged program starts and shows its window (the screenshot the metadata names)

shot=$work/screenshot.png
if bash "$SRC/scripts/screenshot.sh" "$app/tivaro" "$shot" >"$work/shot.log" 2>&1; then
  check "screenshot of the packaged program is a PNG" test "$(head -c8 "$shot" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a
else
  cat "$work/shot.log"
  fail "the packaged program did not show its window"
fi

# ---- lintian: no error; only warnings the README explains

lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
check "lintian: no error" bash -c "! grep -q '^E: ' '$work/lintian.log'"
while read -r tag; do
  [ -n "$tag" ] || continue
  explained=no
  for w in "${explained_warnings[@]}"; do [ "$w" = "$tag" ] && explained=yes; done
  check "lintian warning $tag is one the README explains" test $explained = yes
done < <(sed -n 's/^W: tivaro: \([^ ]*\).*/\1/p' "$work/lintian.log" | sort -u)
for w in "${explained_warnings[@]}"; do
  check "README explains $w" grep -qF "$w" "$SRC/README.md"
done

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
