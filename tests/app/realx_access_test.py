#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader is told about the warning box and the history window.

Reads the program through
the accessibility bus as a screen reader does: the warning box carries its
message once (a reader speaks every text the alert holds); the history window,
a window by role, puts the focus on its selected row when it opens, which
readers then read; Enter on a result confirms what the input field took, as a
change of the focused row's description, which readers speak.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_session import Failure, GLib, pyatspi, run_checks, text_of, wait_for, walk  # noqa: E402

RESULT = "= 15 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:15"


def expect(what, got, want):
    if got != want:
        raise Failure(f"{what}: got {got!r}, expected {want!r}")
    print(f"ok   {what}: {got!r}")


def last_focus(s):
    """The object of the last focus event, which a screen reader reads."""
    gained = [src for src, kind, detail in s.events if kind == "object:state-changed:focused" and detail == 1]
    return gained[-1] if gained else None


def settle(seconds):
    """Takes in the events of that long."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        GLib.MainContext.default().iteration(False)
        time.sleep(0.02)


def checks(s):
    s.activate()
    # An empty clipboard: "Als Dauer einfügen" warns.
    s.keys("ctrl+shift+v")
    box = wait_for("the warning box", s.alert, 10)
    texts = [t for a in walk(box) for t in (a.name, a.description)]
    expect("the alert's name", box.name, "Warnung")
    expect("times the alert holds its message", texts.count("Dies ist keine Dauer !"), 1)
    s.keys("Return")
    wait_for("the warning box to close", lambda: s.alert() is None, 10)

    s.keys("1", "2", "KP_Add", "3", "Return")
    wait_for("the result", lambda: text_of(s.decimal()) == "15", 10)
    s.keys("Escape")
    wait_for("the cleared field", lambda: text_of(s.decimal()) == "0", 10)
    s.events.clear()
    s.keys("ctrl+h")
    history = wait_for("the history window", lambda: s.top("Verlauf"), 10)
    wait_for("the history list to take the focus", lambda: last_focus(s), 10)
    settle(1.0)
    row = last_focus(s)
    expect("the role of what took the focus last", row.getRoleName(), "list item")
    expect("the row the focus is on", row.name, RESULT)
    expect("that row selected", row.getState().contains(pyatspi.STATE_SELECTED), True)
    expect("the row in the history window", any(a.name == RESULT for a in walk(history)), True)

    s.events.clear()
    s.keys("Return")
    wait_for("the value taken over", lambda: text_of(s.decimal()) == "15", 10)
    told = wait_for("a description change on the focused row",
                    lambda: next((src for src, kind, _ in s.events
                                  if kind == "object:property-change:accessible-description" and src.name == RESULT),
                                 None), 10)
    expect("the confirmation", told.description, "Übernommen: 15 (Dezimal, Sekunden)")
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    return run_checks(ap.parse_args().app, "tivaro-access-", checks, "object:state-changed:focused",
                      "object:property-change:accessible-description")


if __name__ == "__main__":
    sys.exit(main())
