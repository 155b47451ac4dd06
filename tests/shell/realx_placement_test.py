#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window opens inside the screen, frame included, on a real X server.

For each screen size: starts its own Xvfb and openbox, starts tivaro and reads
the frame openbox puts around its window once it has stopped moving. On a
screen with room for it the frame lies inside the work area, centred; on one
too small the frame's top-left corner is the work area's, so the title bar and
the menu bar are on the screen.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay

SCREENS = ["640x480", "1024x768"]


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


def start_xvfb(screen, procs, log):
    r, w = os.pipe()
    p = subprocess.Popen([shutil.which("Xvfb"), "-displayfd", str(w), "-screen", "0", screen + "x24", "-dpi", "96",
                          "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=log,
                         stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
    procs.append(p)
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
    return ":" + number.strip().decode()


def frame_of(x, name):
    """The rectangle of the root's child that holds the viewable window called `name`."""
    root = x.screen().root
    for top in root.query_tree().children:
        try:
            if top.get_attributes().map_state != X.IsViewable:
                continue
            todo = [top]
            while todo:
                w = todo.pop()
                if w.get_wm_name() == name and w.get_attributes().map_state == X.IsViewable:
                    g = top.get_geometry()
                    return (g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width)
                todo.extend(w.query_tree().children)
        except Exception:
            continue
    return None


def check_screen(app, screen):
    tmp = tempfile.mkdtemp(prefix="tivaro-realx-place-")
    procs = []
    log = open(os.path.join(tmp, "log"), "wb")
    try:
        disp = start_xvfb(screen, procs, log)
        x = wait_for("a connection to " + disp, lambda: _connect(disp), 10)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        env.update(DISPLAY=disp, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=tmp, HOME=tmp, LANG="C.UTF-8",
                   LC_ALL="C.UTF-8")
        procs.append(subprocess.Popen([shutil.which("openbox"), "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                                      stdout=log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent))
        root = x.screen().root
        wait_for("openbox", lambda: root.get_full_property(x.intern_atom("_NET_SUPPORTING_WM_CHECK"),
                                                           X.AnyPropertyType), 15)
        tivaro = subprocess.Popen([app], env=env, cwd=tmp, stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        procs.append(tivaro)

        def settled():
            if tivaro.poll() is not None:
                raise Failure(f"tivaro ended with exit code {tivaro.returncode}")
            first = frame_of(x, "Tivaro")
            if not first:
                return None
            time.sleep(0.5)
            return first if frame_of(x, "Tivaro") == first else None

        fx, fy, fw, fh = wait_for("the main window to settle", settled, 30)
        area = root.get_full_property(x.intern_atom("_NET_WORKAREA"), X.AnyPropertyType)
        ax, ay, aw, ah = area.value[:4] if area else (0, 0, *map(int, screen.split("x")))
        where = f"{screen}: frame {fw}x{fh}+{fx}+{fy} in work area {aw}x{ah}+{ax}+{ay}"
        problems = []
        if fx < ax or fy < ay or fx + fw > ax + aw:
            problems.append("the frame's top, left or right lies off the work area")
        if fh <= ah:
            if fy + fh > ay + ah:
                problems.append("the frame's bottom lies off the work area")
            if abs(fx - (ax + (aw - fw) // 2)) > 1 or abs(fy - (ay + (ah - fh) // 2)) > 1:
                problems.append("the frame is not centred")
        elif fy != ay:
            problems.append("a frame taller than the work area does not start at its top")
        print(("FAIL " if problems else "ok   ") + where + "".join("\n     " + p for p in problems))
        return not problems
    finally:
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        log.close()
        shutil.rmtree(tmp, ignore_errors=True)


def _connect(disp):
    try:
        return xdisplay.Display(disp)
    except Exception:
        return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--app", required=True)
    args = ap.parse_args()
    ok = True
    for screen in SCREENS:
        try:
            ok = check_screen(args.app, screen) and ok
        except Failure as e:
            print(f"FAIL {screen}: {e}")
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
