#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A paste never waits long for the program that holds the clipboard.

Run inside its own D-Bus session (dbus-run-session): starts Xvfb, openbox and
tivaro, lets clipboard_owner.py hold the clipboard in one way after another,
pastes with Ctrl+V or Ctrl+Shift+V and reads through the accessibility bus what
the decimal field holds and what the warning box says. An owner that answers
is pasted from; one that never answers or trickles its text gets the warning
that the clipboard did not answer, soon, and the field is left as it was.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import Failure, XSession, tool  # noqa: E402

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_owner.py")
NO_ANSWER = "Die Zwischenablage antwortet nicht !"
# Well above the paste's own limit, well below the 5 s a toolkit waits per try:
# a window that waited for the owner does not show the warning in time.
HANG = 3.0

# (owner, its text, keys, the decimal field after, the warning the box shows or None);
# "self": the program's own copy.
CASES = [
    ("self", "", "Escape 4 2 ctrl+c Escape ctrl+v", "42", None),
    ("answer", "90", "ctrl+v", "90", None),
    ("incr", "4711", "ctrl+v", "4711", None),
    ("answer", "1:30", "ctrl+shift+v", "5400", None),
    ("never", "", "ctrl+v", "7", NO_ANSWER),
    ("never", "", "ctrl+shift+v", "7", NO_ANSWER),
    ("trickle", "90", "ctrl+v", "7", NO_ANSWER),
    ("trickle", "1:30", "ctrl+shift+v", "7", NO_ANSWER),
]


def wait_for(what, predicate, timeout=20):
    def ready():
        GLib.MainContext.default().iteration(False)
        try:
            return predicate()
        except Exception:  # the tree changes under us
            return None

    return xsession.wait_for(what, ready, timeout)


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


class Session(XSession):
    def __init__(self, app):
        super().__init__("tivaro-clip-", drop_env=("QT_QPA_PLATFORMTHEME",),
                         set_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        self.app = app

    def start(self):
        self.start_xvfb("1024x768x24")
        os.environ["DISPLAY"] = self.display
        self.start_openbox()
        self.spawn("tivaro", [self.app], env=self.env(), cwd=self.tmp)
        self.window = wait_for("the window \"Tivaro\" on the accessibility bus", self.find_window, 30)
        self.wid = wait_for("the X window",
                            lambda: self.xdotool("search", "--onlyvisible", "--name", "^Tivaro$").stdout.split())[0]

    def find_window(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            for j in range(app.childCount if app else 0):
                w = app.getChildAtIndex(j)
                if w is not None and w.name == "Tivaro" and w.getRole() == pyatspi.ROLE_FRAME:
                    return w
        return None

    def xdotool(self, *args):
        return subprocess.run([tool("xdotool"), *args], capture_output=True, text=True, env=self.env(), timeout=20)

    def decimal(self):
        return next(a for a in walk(self.window) if a.name.startswith("Dezimal, "))

    def alert(self):
        return next((a for a in walk(pyatspi.Registry.getDesktop(0)) if a.getRole() == pyatspi.ROLE_ALERT), None)

    def own(self, mode, text):
        owner = subprocess.Popen([sys.executable, OWNER, mode, text], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 env=self.env(), preexec_fn=xsession.die_with_parent)
        if owner.stdout.readline().strip() != b"ready":
            raise Failure(f"the {mode} owner did not take the clipboard")
        return owner

    def case(self, mode, text, keys, want, warning):
        self.xdotool("windowactivate", "--sync", self.wid)
        self.xdotool("key", "Escape", "7")
        wait_for("the decimal field to read 7", lambda: text_of(self.decimal()) == "7", 10)
        owner = self.own(mode, text) if mode != "self" else None
        try:
            start = time.monotonic()
            self.xdotool("key", "--delay", "50", *keys.split())
            if warning:
                box = wait_for("the warning box", self.alert, HANG)
                took = time.monotonic() - start
                said = " ".join([box.name, box.description] + [a.name for a in walk(box)])
                if warning not in said or "Warnung" not in said:
                    raise Failure(f"the box says {said!r}, expected 'Warnung' and {warning!r}")
                if "Dies ist keine Dauer !" in said:
                    raise Failure(f"the box says {said!r}: the text was never read")
                self.xdotool("key", "Return")
                wait_for("the warning box to close", lambda: self.alert() is None, 10)
                note = f"warning after {took:.2f} s"
            else:
                wait_for(f"the decimal field to read {want!r}", lambda: text_of(self.decimal()) == want, 10)
                time.sleep(0.5)  # every key handled
                if self.alert():
                    raise Failure("a warning box came up")
                note = "pasted"
            got = text_of(self.decimal())
            if got != want:
                raise Failure(f"the decimal field reads {got!r}, expected {want!r}")
        finally:
            if owner:
                owner.stdin.close()
                owner.wait(10)
        print(f"ok   {mode} owner, {text!r}, {keys}: {note}, field {want!r}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    args = ap.parse_args()
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("FAIL: run me under dbus-run-session")
        return 1
    s = Session(os.path.abspath(args.app))
    ok = True
    try:
        s.start()
        for case in CASES:
            try:
                s.case(*case)
            except Failure as e:
                print(f"FAIL {case[0]} owner, {case[1]!r}, {case[2]}: {e}")
                ok = False
                # A window stuck in a paste would fail every case after it.
                wait_for("the window to take keys again", lambda: s.alert() is None, 20)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL (on {s.display}): {e}")
        ok = False
    finally:
        s.stop()
        if not ok:
            print(s.logs())
        shutil.rmtree(s.tmp, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
