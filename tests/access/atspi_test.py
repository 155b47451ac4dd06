#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the running program through the accessibility bus, as a screen reader does.

Run inside its own D-Bus session (dbus-run-session): starts Xvfb and openbox,
starts tivaro with the AT-SPI bridge on, types with xdotool and checks what the
tree says: every field by name with its text, which one is the input field, the
texts after typing, after "=", after a unit and a field step, the events that
announce them, and the warning box as an alert.
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import Failure, XSession, tool  # noqa: E402

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

from atspi_session import text_of, wait_for, walk  # noqa: E402

FIELDS = ["Jahre", "Monate", "Wochen", "Tage", "Stunden:Minuten:Sekunden"]  # plus the decimal field
TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)


class Session(XSession):
    def __init__(self, app):
        super().__init__("tivaro-atspi-", drop_env=("QT_QPA_PLATFORMTHEME",),
                         set_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        self.app = app
        self.events = []  # (source name, event type, text) as they arrive

    def start(self):
        self.start_xvfb("1024x768x24")
        os.environ["DISPLAY"] = self.display
        self.start_openbox()
        pyatspi.Registry.registerEventListener(self.on_event, "object:text-changed:insert",
                                               "object:state-changed:selected", "object:property-change:accessible-name")
        self.spawn("tivaro", [self.app], env=self.env(), cwd=self.tmp)
        self.window = wait_for("the window \"Tivaro\" on the accessibility bus", self.find_window, 30)
        wid = wait_for("the X window", lambda: self.xdotool("search", "--onlyvisible", "--name", "^Tivaro$").stdout.split())
        self.xdotool("windowactivate", "--sync", wid[0])
        wait_for("the window to be active", lambda: self.window.getState().contains(pyatspi.STATE_ACTIVE))

    def find_window(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            for j in range(app.childCount):
                w = app.getChildAtIndex(j)
                if w is not None and w.name == "Tivaro" and w.getRole() == pyatspi.ROLE_FRAME:
                    return w
        return None

    def xdotool(self, *args):
        return subprocess.run([tool("xdotool"), *args], capture_output=True, text=True, env=self.env(), timeout=20)

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def on_event(self, e):
        try:
            self.events.append((e.source.name, e.type, e.any_data if isinstance(e.any_data, str) else e.detail1))
        except Exception:
            pass

    # ---- reading the tree ---------------------------------------------------

    def named(self, name):
        """The objects of that name below the window, with their roles."""
        return [a for a in walk(self.window) if a.name == name]

    def field(self, name):
        found = [a for a in self.named(name) if a.getRole() != pyatspi.ROLE_LABEL]
        if len(found) != 1:
            raise Failure(f"{len(found)} objects other than a label named {name!r}, expected one field")
        return found[0]

    def decimal(self):
        found = [a for a in walk(self.window) if a.name.startswith("Dezimal, ")]
        if len(found) != 1:
            raise Failure(f"{len(found)} objects named 'Dezimal, <unit>', expected one")
        return found[0]

    def selected(self):
        names = [a.name for a in walk(self.window)
                 if a.getRole() in TEXT_ROLES and a.getState().contains(pyatspi.STATE_SELECTED)]
        return names

    def expect(self, what, got, want):
        if got != want:
            raise Failure(f"{what}: got {got!r}, expected {want!r}")
        print(f"ok   {what}: {got!r}")

    def expect_text(self, name, want):
        acc = self.decimal() if name == "Dezimal" else self.field(name)
        wait_for(f"{acc.name!r} to read {want!r}", lambda: text_of(acc) == want, 10)
        print(f"ok   {acc.name!r} reads {want!r}")

    def expect_announced(self, name, text):
        wait_for(f"an announcement of {text!r} by {name!r}",
                 lambda: any(n == name and t.startswith("object:text-changed") and d == text
                             for n, t, d in self.events), 10)
        print(f"ok   {name!r} announced {text!r}")


def run(s):
    # Start: every field by name, read-only text, labelled by its caption label.
    for name in FIELDS:
        f = s.field(name)
        if f.getRole() not in TEXT_ROLES or f.getRole() == pyatspi.ROLE_LABEL:
            raise Failure(f"{name!r} has the role {f.getRoleName()!r}, not a text")
        # Qt adds the frame around it as a label of its own.
        labels = [r.getTarget(i) for r in f.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for i in range(r.getNTargets())]
        s.expect(f"{name!r} labelled by its caption label",
                 [l.name for l in labels if l.getRole() == pyatspi.ROLE_LABEL], [name])
    s.expect("decimal field's name", s.decimal().name, "Dezimal, Sekunden")
    for name, text in [("Jahre", "0"), ("Stunden:Minuten:Sekunden", "00:00:00"), ("Dezimal", "0")]:
        s.expect_text(name, text)
    s.expect("the input field", s.selected(), ["Dezimal, Sekunden"])
    focus = [a for a in walk(s.window) if a.getState().contains(pyatspi.STATE_FOCUSED)]
    s.expect("a name on the focused object", [bool(a.name) for a in focus], [True])

    # 12 + 3 = : typed, then the result, each announced.
    s.keys("1", "2")
    s.expect_text("Dezimal", "12")
    s.keys("KP_Add", "3")
    s.expect_text("Dezimal", "3")
    s.events.clear()
    s.keys("Return")
    s.expect_text("Dezimal", "15")
    s.expect_announced("Dezimal, Sekunden", "15")

    # Unit step: the name follows the unit and the new value is announced.
    s.events.clear()
    s.keys("F2")
    s.expect("decimal field's name after F2", wait_for("the unit in the name", lambda: s.decimal().name ==
                                                       "Dezimal, Minuten" and s.decimal().name), "Dezimal, Minuten")
    s.expect_text("Dezimal", "0,25")
    s.expect_announced("Dezimal, Minuten", "0,25")
    s.expect_text("Stunden:Minuten:Sekunden", "00:00:15")

    # Multiply: the field's name says it takes a factor until "=" gives a duration again.
    s.keys("KP_Multiply")
    s.expect("decimal field's name after *", wait_for("the factor in the name", lambda: s.decimal().name ==
                                                      "Dezimal, Faktor" and s.decimal().name), "Dezimal, Faktor")
    s.keys("4", "Return")
    s.expect_text("Dezimal", "1")
    s.expect("decimal field's name after =", wait_for("the unit in the name", lambda: s.decimal().name ==
                                                      "Dezimal, Minuten" and s.decimal().name), "Dezimal, Minuten")

    # Field step: the years field becomes the input field.
    s.keys("Tab")
    wait_for("the years field selected", lambda: s.selected() == ["Jahre"], 10)
    s.expect("the input field after Tab", s.selected(), ["Jahre"])

    # The warning box: an alert that carries its text.
    s.keys("Tab", "Tab", "Tab", "Tab", "Delete", "1", "KP_Add")  # a time field reading "1" is no time
    alert = wait_for("an alert", lambda: next((a for a in walk(pyatspi.Registry.getDesktop(0))
                                              if a.getRole() == pyatspi.ROLE_ALERT), None), 10)
    said = alert.name + " " + alert.description + " " + " ".join(a.name for a in walk(alert))
    if "Warnung" not in said or "Dies ist keine Uhrzeit !" not in said:
        raise Failure(f"the alert says {said!r}, expected the title and 'Dies ist keine Uhrzeit !'")
    print(f"ok   alert: {alert.name!r}, {alert.description!r}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    args = ap.parse_args()
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("FAIL: run me under dbus-run-session")
        return 1
    s = Session(os.path.abspath(args.app))
    try:
        s.start()
        run(s)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL (on {s.display}): {e}")
        s.stop()
        print(s.logs())
        return 1
    finally:
        s.stop()
        shutil.rmtree(s.tmp, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
