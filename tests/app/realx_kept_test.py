#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as a user starts it keeps its history: calculated, closed with
Ctrl+Q and started again, the history window shows the lines of before, read
through the accessibility bus; the menu "Ansicht" offers keeping and export.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_session import Failure, pyatspi, run_checks, walk, wait_for  # noqa: E402

LINES = ["12 Sekunden", "+", "3 Sekunden", "= 15 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:15"]


def rows(history):
    return [a.name for a in walk(history) if a.getRole() == pyatspi.ROLE_LIST_ITEM]


def checks(s):
    s.activate()
    menu = [a.name for a in walk(s.window) if a.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM)]
    for item in ("Verlauf behalten", "Verlauf exportieren …"):
        if item not in menu:
            raise Failure(f"no menu item {item!r} among {menu}")
    s.keys("1", "2", "KP_Add", "3", "Return")
    first = s.procs[-1][1]
    s.keys("ctrl+q")
    first.wait(20)

    s.spawn("tivaro-again", [s.app], env=s.env(), cwd=s.tmp)
    s.window = wait_for("the window again", lambda: s.top("Tivaro"), 30)
    s.wid = wait_for("its X window", lambda: s.xdotool("search", "--onlyvisible", "--name", "^Tivaro$").stdout.split())[0]
    s.activate()
    s.keys("ctrl+h")
    history = wait_for("the history window", lambda: s.top("Verlauf"), 10)
    shown = wait_for("the kept lines", lambda: rows(history) if rows(history) else None, 10)
    if shown != LINES:
        raise Failure(f"the history after the restart shows {shown}, not {LINES}")
    print(f"ok   kept across the restart: {shown}")
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    return run_checks(ap.parse_args().app, "tivaro-kept-", checks)


if __name__ == "__main__":
    sys.exit(main())
