#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A paste never waits long for the program that holds the clipboard.

Starts Xvfb, openbox and
tivaro, lets clipboard_owner.py hold the clipboard in one way after another,
pastes with Ctrl+V, Ctrl+Shift+V or Ctrl+Alt+V and reads through the accessibility bus what
the decimal field holds and what the warning box says. An owner that answers
is pasted from; one that never answers or trickles its text gets the warning
that the clipboard did not answer, soon, and the field is left as it was.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_session import Failure, run_checks, text_of, wait_for, walk, xsession  # noqa: E402

OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_owner.py")
NO_ANSWER = "Die Zwischenablage antwortet nicht !"
# Well above the paste's own limit, well below the 5 s a toolkit waits per try:
# a window that waited for the owner does not show the warning in time.
HANG = 3.0
# A column of as many lines as the history keeps, longer than a field's paste fetches.
COLUMN = "0:01:00\r\n" * 10000

# (owner, its text, keys, the decimal field after, the warning the box shows or None);
# "self": the program's own copy.
CASES = [
    ("self", "", "Escape 4 2 ctrl+c Escape ctrl+v", "42", None),
    ("answer", "90", "ctrl+v", "90", None),
    ("incr", "4711", "ctrl+v", "4711", None),
    ("answer", "1:30", "ctrl+shift+v", "5400", None),
    ("answer", COLUMN, "ctrl+alt+v", "600000", None),
    ("big", "", "ctrl+v", "7", None),  # too long for a field: refused without a word
    ("never", "", "ctrl+v", "7", NO_ANSWER),
    ("never", "", "ctrl+shift+v", "7", NO_ANSWER),
    ("trickle", "90", "ctrl+v", "7", NO_ANSWER),
    ("trickle", "1:30", "ctrl+shift+v", "7", NO_ANSWER),
    ("never", "", "ctrl+alt+v", "7", NO_ANSWER),
    ("trickle", "1:30\n0:30", "ctrl+alt+v", "7", NO_ANSWER),
]


def shown(text):
    return repr(text) if len(text) <= 40 else f"{text[:20]!r}... ({len(text)} characters)"


def own(s, mode, text):
    owner = subprocess.Popen([sys.executable, OWNER, mode, text], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             env=s.env(), preexec_fn=xsession.die_with_parent)
    if owner.stdout.readline().strip() != b"ready":
        raise Failure(f"the {mode} owner did not take the clipboard")
    return owner


def case(s, mode, text, keys, want, warning):
    s.activate()
    s.keys("Escape", "7")
    wait_for("the decimal field to read 7", lambda: text_of(s.decimal()) == "7", 10)
    owner = own(s, mode, text) if mode != "self" else None
    try:
        start = time.monotonic()
        s.keys(*keys.split())
        if warning:
            box = wait_for("the warning box", s.alert, HANG)
            took = time.monotonic() - start
            said = " ".join([box.name, box.description] + [a.name for a in walk(box)])
            if warning not in said or "Warnung" not in said:
                raise Failure(f"the box says {said!r}, expected 'Warnung' and {warning!r}")
            if "Dies ist keine Dauer !" in said:
                raise Failure(f"the box says {said!r}: the text was never read")
            s.keys("Return")
            wait_for("the warning box to close", lambda: s.alert() is None, 10)
            note = f"warning after {took:.2f} s"
        else:
            if want != "7":
                wait_for(f"the decimal field to read {want!r}", lambda: text_of(s.decimal()) == want, 10)
            time.sleep(0.5)  # every key handled
            if s.alert():
                raise Failure("a warning box came up")
            note = "pasted" if want != "7" else "refused"
        got = text_of(s.decimal())
        if got != want:
            raise Failure(f"the decimal field reads {got!r}, expected {want!r}")
    finally:
        if owner:
            owner.stdin.close()
            owner.wait(10)
    print(f"ok   {mode} owner, {shown(text)}, {keys}: {note}, field {want!r}")


def checks(s):
    ok = True
    for c in CASES:
        try:
            case(s, *c)
        except Failure as e:
            print(f"FAIL {c[0]} owner, {shown(c[1])}, {c[2]}: {e}")
            ok = False
            # A box left open would fail every case after it.
            if s.alert():
                s.keys("Return")
            wait_for("the window to take keys again", lambda: s.alert() is None, 20)
    return ok


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    return run_checks(ap.parse_args().app, "tivaro-clip-", checks)


if __name__ == "__main__":
    sys.exit(main())
