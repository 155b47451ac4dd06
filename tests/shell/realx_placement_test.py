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
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import Failure, XSession, X, wait_for  # noqa: E402

SCREENS = ["640x480", "1024x768"]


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
    session = XSession("tivaro-realx-place-")
    try:
        session.start_xvfb(screen + "x24", "-dpi", "96", "-noreset")
        session.start_openbox()
        x = session.x
        root = x.screen().root
        tivaro = session.spawn("tivaro", [app], env=session.env(), cwd=session.tmp)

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
        if problems:
            print(session.logs())
        return not problems
    except Failure:
        print(session.logs())
        raise
    finally:
        session.stop()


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
