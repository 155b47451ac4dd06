#!/usr/bin/python3
"""Windows that open while the help viewer is open must show their contents.

Starts its own Xvfb and openbox, starts tivaro, opens the help viewer with F1
and then opens other windows on top: the warning box (a bad time in the time
field) and the viewer's context menu. Each is photographed from the screen; a
window that was never painted is one flat colour, a painted one shows text.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import ctypes
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from Xlib import X, display as xdisplay

SCREEN = "2560x1440x24"  # room for the viewer at its full size beside the calculator
VIEWER_MIN = (860, 600)  # the size at which windows opened on top stayed black
MIN_COLOURS = 8  # text, a frame and an icon give far more; an unpainted window gives one
# An unpainted window on Xvfb keeps what the screen showed there before it was
# mapped; a painted one differs from that at least where its text is.
MIN_CHANGED = 0.02


class Failure(Exception):
    pass


def die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def wait_for(what, predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.05)
    raise Failure(f"timed out after {timeout} s waiting for {what}")


class Session:
    def __init__(self, app, out_dir):
        self.app = app
        self.out_dir = out_dir
        self.tmp = tempfile.mkdtemp(prefix="tivaro-realx-paint-")
        self.procs = []
        self.display = None
        self.x = None

    def spawn(self, name, argv, env=None, **kw):
        log = os.path.join(self.tmp, name + ".log")
        with open(log, "wb") as out:
            p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=env,
                                 preexec_fn=die_with_parent, **kw)
        self.procs.append((name, p, log))
        return p

    def env(self):
        e = dict(os.environ)
        # The program decides on its own how it draws on X; nothing set here may decide for it.
        for k in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER", "QT_XCB_NO_MITSHM"):
            e.pop(k, None)
        e.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.tmp, HOME=self.tmp,
                 LANG="C.UTF-8", LC_ALL="C.UTF-8")
        return e

    def start_xvfb(self):
        r, w = os.pipe()
        p = self.spawn("xvfb", [shutil.which("Xvfb"), "-displayfd", str(w), "-screen", "0", SCREEN, "-dpi", "96",
                                "-nolisten", "tcp", "-noreset"], pass_fds=(w,))
        os.close(w)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or p.poll() is not None or not select.select([r], [], [], left)[0]:
                break
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip().isdigit():
            raise Failure("Xvfb did not report its display number")
        self.display = ":" + number.strip().decode()
        self.x = wait_for("a connection to " + self.display, self.connect, 10)

    def connect(self):
        try:
            return xdisplay.Display(self.display)
        except Exception:
            return None

    def start_openbox(self):
        self.spawn("openbox", [shutil.which("openbox"), "--sm-disable"], env=self.env())
        wm_check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        root = self.x.screen().root
        wait_for("openbox", lambda: root.get_full_property(wm_check, X.AnyPropertyType), 15)

    def start_app(self):
        self.spawn("tivaro", [self.app], env=self.env(), cwd=self.tmp)

    def alive(self):
        tivaro = self.procs[-1][1]
        if tivaro.poll() is not None:
            raise Failure(f"tivaro ended with exit code {tivaro.returncode}")

    def xdotool(self, *args):
        subprocess.run([shutil.which("xdotool"), *args], env=self.env(), check=True, timeout=20,
                       stdout=subprocess.DEVNULL)

    # ---- windows -----------------------------------------------------------

    def viewable(self):
        """Viewable windows below the root: (window, name, override-redirect)."""
        found, todo = [], [self.x.screen().root]
        while todo:
            w = todo.pop()
            try:
                children = w.query_tree().children
            except Exception:
                continue
            for c in children:
                try:
                    attrs = c.get_attributes()
                    if attrs.map_state == X.IsViewable:
                        found.append((c, c.get_wm_name(), bool(attrs.override_redirect)))
                except Exception:
                    continue
                todo.append(c)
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

    def stop(self):
        for _, p, _ in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def logs(self):
        out = []
        for name, _, log in self.procs:
            with open(log, errors="replace") as f:
                text = f.read().strip()
            if text:
                out.append(f"--- {name} output (last lines) ---\n" + "\n".join(text.splitlines()[-20:]))
        return "\n".join(out)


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
        s.start_xvfb()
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
            print(s.logs())
        shutil.rmtree(s.tmp, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
