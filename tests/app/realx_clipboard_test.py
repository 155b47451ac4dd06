#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A paste never waits long for the program that holds the clipboard.

Starts Xvfb, openbox and
tivaro, lets clipboard_owner.py hold the clipboard in one way after another,
pastes with Ctrl+V, Ctrl+Shift+V or Ctrl+Alt+V and reads through the accessibility bus what
the decimal field holds and what the warning box says. An owner that answers
with text is pasted from; a text longer than the paste fetches, or of no text
type, is refused; one that never answers, trickles its text or lets another
selection's answer stand for it gets the warning that the clipboard did not
answer, soon, and the field is left as it was. Keys typed during that wait go
on once the warning is closed; Ctrl+Q or the window manager's close end the
program.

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
NOT_A_DURATION = "Dies ist keine Dauer !"
# More than the paste fetches: blanks, then a number that a cut would shorten.
PADDED = "65530+123456789"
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
    ("answer", PADDED, "ctrl+v", "7", None),  # refused whole, never cut to a number
    ("answer", PADDED, "ctrl+shift+v", "7", NOT_A_DURATION),
    ("answer", "65000+90", "ctrl+v", "90", None),  # within the fetch: the blanks go
    ("integer", "1234", "ctrl+v", "7", None),  # no text type: no text
    ("integer", "1234", "ctrl+shift+v", "7", NOT_A_DURATION),
    ("foreign", "55", "ctrl+v", "7", NO_ANSWER),  # another selection's answer is none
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
            if warning == NO_ANSWER and NOT_A_DURATION in said:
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


# Input during a paste that runs out of time, to an owner that never answers:
# (keys typed at once after Ctrl+V, whether the window manager then asks the
# window to close, and what must follow: the decimal field once the warning,
# which the keys must leave standing, is closed; or "ended": the program ends).
WAIT_CASES = [
    ("ctrl+v 4 2", False, "742"),
    ("ctrl+v KP_Add 5 Return", False, "12"),  # Return is "=" after the warning, not the box's
    ("ctrl+v ctrl+q", False, "ended"),
    ("ctrl+v", True, "ended"),
]


def close_by_window_manager(s):
    from Xlib import X
    from Xlib.protocol import event
    root = s.x.screen().root
    ask = event.ClientMessage(window=s.x.create_resource_object("window", int(s.wid)),
                              client_type=s.x.intern_atom("_NET_CLOSE_WINDOW"), data=(32, [0, 2, 0, 0, 0]))
    root.send_event(ask, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    s.x.flush()


def wait_case(s, keys, wm_close, want):
    s.activate()
    s.keys("Escape", "7")
    wait_for("the decimal field to read 7", lambda: text_of(s.decimal()) == "7", 10)
    owner = own(s, "never", "")
    tivaro = next(p for name, p, _ in reversed(s.procs) if name == "tivaro")
    try:
        s.xdotool("key", "--delay", "10", *keys.split())  # well within the wait, however busy the machine
        if wm_close:
            close_by_window_manager(s)
        if want == "ended":
            wait_for("the program to end", lambda: tivaro.poll() is not None, HANG + 2)
            if tivaro.returncode != 0:
                raise Failure(f"the program ended with exit code {tivaro.returncode}")
        else:
            wait_for("the warning box", s.alert, HANG)
            time.sleep(1.0)
            if not s.alert():
                raise Failure("the warning box closed by itself: a key typed during the wait took it")
            s.keys("Return")
            wait_for("the warning box to close", lambda: s.alert() is None, 10)
            wait_for(f"the decimal field to read {want!r}", lambda: text_of(s.decimal()) == want, 5)
            time.sleep(0.3)
            if s.alert():
                raise Failure("a warning box came up again")
    finally:
        owner.stdin.close()
        owner.wait(10)
    print(f"ok   never owner, {keys}{' and the window manager closes' if wm_close else ''}: "
          + ("ended" if want == "ended" else f"warned, then field {want!r}"))
    if tivaro.poll() is not None:
        s.start_app()


def checks(s):
    ok = True
    for run, c in [(case, c) for c in CASES] + [(wait_case, c) for c in WAIT_CASES]:
        try:
            run(s, *c)
        except Failure as e:
            print(f"FAIL {c[0]}, {c[1]!r}, {c[2]!r}: {e}")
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
