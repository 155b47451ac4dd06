#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Tivaro on a private Xvfb display with openbox, waits for its window and
# saves a PNG of it, title bar included.
#   scripts/screenshot.sh [program] [out.png]
# Defaults: build/bin/tivaro and out/screenshot.png. TIVARO_SCREEN sets the
# display size (default 1024x768x24); other environment (say QT_STYLE_OVERRIDE
# or QT_SCALE_FACTOR=2 with a larger screen) reaches the program unchanged.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/bin/tivaro}
out=${2:-$root/out/screenshot.png}
mkdir -p "$(dirname "$out")"

for tool in Xvfb openbox xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "screenshot: python3-xlib is missing" >&2; exit 1; }
[ -x "$program" ] || { echo "screenshot: no program at $program" >&2; exit 1; }

pids=()
work=$(mktemp -d)
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# The server takes a free display number itself and writes it to fd 3; its
# sockets must then lead to it, not to a server of another root on the machine.
Xvfb -displayfd 3 -screen 0 "${TIVARO_SCREEN:-1024x768x24}" -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 200); do
  grep -q '^[0-9]\+$' "$work/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
n=$(cat "$work/display" 2>/dev/null || true)
[[ $n =~ ^[0-9]+$ ]] || { cat "$work/xvfb.log" >&2; echo "screenshot: Xvfb did not start" >&2; exit 1; }
/usr/bin/python3 "$root/tests/support/xsession.py" --owns "$n" "$xvfb" || {
  echo "screenshot: display :$n is not the Xvfb started here" >&2; exit 1; }
export DISPLAY=:$n

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# A window mapped before openbox manages windows may stay unmapped.
/usr/bin/python3 "$root/tests/support/xsession.py" --wm-ready "$n" || {
  echo "screenshot: openbox did not start" >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
pids+=($!)

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tivaro$' | head -n 1) || {
  echo "screenshot: the Tivaro window did not appear" >&2; exit 1; }
sleep 1  # let the window manager place it and Qt paint it

/usr/bin/python3 - "$wid" "$out" <<'PY'
# Grabs the window with its frame from the root window and writes an RGB PNG.
import struct, sys, zlib
from Xlib import X, display

wid, out = int(sys.argv[1]), sys.argv[2]
d = display.Display()
root = d.screen().root
win = d.create_resource_object('window', wid)
geo = win.get_geometry()
pos = win.translate_coords(root, 0, 0)
x, y = -pos.x, -pos.y
left = right = top = bottom = 0
# Walk up to the frame window the manager put around ours, which carries the extents.
frame = win
while True:
    ext = frame.get_full_property(d.intern_atom('_NET_FRAME_EXTENTS'), X.AnyPropertyType)
    if ext is not None:
        left, right, top, bottom = ext.value
        break
    parent = frame.query_tree().parent
    if parent is None or parent == root:
        break
    frame = parent
x0, y0 = max(0, x - left), max(0, y - top)
w = min(d.screen().width_in_pixels - x0, geo.width + left + right)
h = min(d.screen().height_in_pixels - y0, geo.height + top + bottom)
img = root.get_image(x0, y0, w, h, X.ZPixmap, 0xffffffff)
data = img.data if isinstance(img.data, bytes) else img.data.encode('latin-1')
raw = bytearray()
for row in range(h):
    line = data[row * w * 4:(row + 1) * w * 4]
    raw.append(0)
    for i in range(0, len(line), 4):
        raw += bytes((line[i + 2], line[i + 1], line[i]))  # BGRX -> RGB

def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

with open(out, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n')
    f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)))
    f.write(chunk(b'IDAT', zlib.compress(bytes(raw), 9)))
    f.write(chunk(b'IEND', b''))
print(f'{out}: {w}x{h}, client {geo.width}x{geo.height} at {x},{y}')
PY
