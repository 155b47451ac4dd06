#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Windows that open while the help viewer is open must show their contents.

Starts its own Xvfb and openbox, starts tivaro, opens the help viewer with F1
and then opens other windows on top: the warning box (a bad time in the time
field) and the viewer's context menu. Each is photographed from the screen; a
window that was never painted is one flat colour, a painted one shows text.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import Failure, XSession, tool, wait_for  # noqa: E402

from Xlib import X  # noqa: E402

SCREEN = "2560x1440x24"  # room for the viewer at its full size beside the calculator
VIEWER_MIN = (860, 600)  # the size at which windows opened on top stayed black
MIN_COLOURS = 8  # text, a frame and an icon give far more; an unpainted window gives one
# An unpainted window on Xvfb keeps what the screen showed there before it was
# mapped; a painted one differs from that at least where its text is.
MIN_CHANGED = 0.02


class Session(XSession):
    def __init__(self, app, out_dir):
        # The program decides on its own how it draws on X; nothing set here may decide for it.
        super().__init__("tivaro-realx-paint-", drop_env=("QT_XCB_NO_MITSHM",))
        self.app = app
        self.out_dir = out_dir

    def start_app(self):
        self.spawn("tivaro", [self.app], env=self.env(), cwd=self.tmp)

    def alive(self):
        tivaro = self.procs[-1][1]
        if tivaro.poll() is not None:
            raise Failure(f"tivaro ended with exit code {tivaro.returncode}")

    def xdotool(self, *args):
        subprocess.run([tool("xdotool"), *args], env=self.env(), check=True, timeout=20,
                       stdout=subprocess.DEVNULL)

    # ---- windows -----------------------------------------------------------

    def viewable(self):
        """Viewable windows below the root: (window, name, override-redirect)."""
        found = []
        for c in self.windows():
            try:
                attrs = c.get_attributes()
                if attrs.map_state == X.IsViewable:
                    found.append((c, c.get_wm_name(), bool(attrs.override_redirect)))
            except Exception:
                continue
        return found

    def named(self, name):
        self.alive()
        for w, n, _ in self.viewable():
            if n == name:
                return w
        return None

    def rect(self, w):
        g = w.get_geometry()
        p = w.translate_coords(self.x.screen().root, 0, 0)
        return -p.x, -p.y, g.width, g.height

    def grab(self, rect):
        x, y, w, h = rect
        img = self.x.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = img.data if isinstance(img.data, bytes) else img.data.encode("latin-1")
        return w, h, data

    @staticmethod
    def colours(shot):
        _, _, data = shot
        return len({data[i:i + 3] for i in range(0, len(data), 4)})

    def save_png(self, shot, name):
        w, h, data = shot
        raw = bytearray()
        for row in range(h):
            raw.append(0)
            line = data[row * w * 4:(row + 1) * w * 4]
            for i in range(0, len(line), 4):
                raw += bytes((line[i + 2], line[i + 1], line[i]))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        path = os.path.join(self.out_dir, name + ".png")
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))
        return path

    def screen(self):
        s = self.x.screen()
        return self.grab((0, 0, s.width_in_pixels, s.height_in_pixels))

    @staticmethod
    def changed(shot, before, rect):
        """The share of the area's pixels that differ from the screen picture taken before."""
        w, h, data = shot
        bw, _, old = before
        x0, y0 = rect[0], rect[1]
        diff = 0
        for row in range(h):
            a = data[row * w * 4:(row + 1) * w * 4]
            start = ((y0 + row) * bw + x0) * 4
            b = old[start:start + w * 4]
            diff += sum(1 for i in range(0, len(a), 4) if a[i:i + 3] != b[i:i + 3])
        return diff / (w * h)

    def painted(self, name, rect, before=None):
        """Waits for the area to show text of its own; saves a picture of it either way."""
        shot = None

        def has_text():
            nonlocal shot
            self.alive()
            shot = self.grab(rect)
            if self.colours(shot) <= MIN_COLOURS:
                return False
            return before is None or self.changed(shot, before, rect) >= MIN_CHANGED

        try:
            wait_for(f"the {name} to be painted", has_text, 10)
        except Failure:
            path = self.save_png(shot, name.replace(" ", "-"))
            what = f"{self.colours(shot)} colour(s)"
            if before is not None:
                what += f", {self.changed(shot, before, rect):.1%} of it changed by its opening"
            raise Failure(f"the {name} at {rect} shows no text of its own ({what}); see {path}")
        self.save_png(shot, name.replace(" ", "-"))
        return self.colours(shot)


def open_viewer(s):
    calc = wait_for('the window "Tivaro"', lambda: s.named("Tivaro"), 30)
    s.xdotool("windowactivate", "--sync", str(calc.id))
    s.xdotool("key", "F1")
    viewer = wait_for('the help viewer "Tivaro-Hilfe"', lambda: s.named("Tivaro-Hilfe"), 30)
    _, _, w, h = s.rect(viewer)
    if w < VIEWER_MIN[0] or h < VIEWER_MIN[1]:
        raise Failure(f"the viewer opened at {w}x{h}; this test needs it at {VIEWER_MIN[0]}x{VIEWER_MIN[1]} or more")
    s.painted("help viewer", s.rect(viewer))
    return calc, viewer


def warning_box(s, calc, viewer):
    # Five Tabs lead to the time field; "1" is no time, so leaving it warns.
    s.xdotool("windowactivate", "--sync", str(calc.id))
    s.xdotool("key", "--delay", "50", "Tab", "Tab", "Tab", "Tab", "Tab", "1")
    wait_for("the time field to take the key", lambda: s.named("Tivaro") and not s.named("Warnung"), 5)
    time.sleep(0.5)  # let the calculator repaint the field before the picture it is compared with
    before = s.screen()
    s.xdotool("key", "Tab")
    box = wait_for('the warning box "Warnung"', lambda: s.named("Warnung"), 15)
    try:
        return s.painted("warning box", s.rect(box), before)
    finally:
        s.xdotool("key", "Return")  # OK, so the next case finds the calculator free
        wait_for("the warning box to close", lambda: not s.named("Warnung"), 15)


def context_menu(s, calc, viewer):
    s.xdotool("windowactivate", "--sync", str(viewer.id))
    x, y, w, h = s.rect(viewer)
    s.xdotool("mousemove", str(x + w * 2 // 3), str(y + h // 2))
    time.sleep(0.5)  # let the viewer repaint as the active window before the picture it is compared with
    shown = s.screen()
    before = {win.id for win, _, redirect in s.viewable() if redirect}
    s.xdotool("click", "3")

    def menu():
        s.alive()
        return next((win for win, _, redirect in s.viewable() if redirect and win.id not in before), None)

    popup = wait_for("the viewer's context menu", menu, 15)
    try:
        return s.painted("context menu", s.rect(popup), shown)
    finally:
        s.xdotool("key", "Escape")


CASES = [warning_box, context_menu]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    ap.add_argument("--out", required=True, help="folder for the pictures taken")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    s = Session(os.path.abspath(args.app), args.out)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    failed = []
    try:
        s.start_xvfb(SCREEN, "-dpi", "96", "-noreset")
        s.start_openbox()
        s.start_app()
        calc, viewer = open_viewer(s)
        for case in CASES:
            try:
                n = case(s, calc, viewer)
                print(f"ok   {case.__name__}: {n} colours")
            except Failure as e:
                print(f"FAIL {case.__name__}: {e}")
                failed.append(case.__name__)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL (on {s.display}): {e}")
        failed.append("setup")
    finally:
        s.stop()
        if failed:
            print(s.logs(lines=20))
        shutil.rmtree(s.tmp, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
