# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on an X server of its own, read through the accessibility bus.

Importing this starts the test again inside a D-Bus session of its own, with a
runtime folder of its own: the accessibility bus's socket lies in that folder,
and tests that share one would take over each other's bus. Starts Xvfb, openbox
and tivaro with the AT-SPI bridge on; types with xdotool; finds objects by role
and name and records the events a screen reader is told about.
"""
import os
import shutil
import subprocess
import sys
import tempfile

if "TIVARO_A11Y_RUNTIME" not in os.environ:
    runtime = tempfile.mkdtemp(prefix="tivaro-a11y-")
    os.environ.update(TIVARO_A11Y_RUNTIME=runtime, XDG_RUNTIME_DIR=runtime)
    os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
    run_session = shutil.which("dbus-run-session")
    if not run_session:
        print("FAIL: dbus-run-session is not installed (scripts/deps.sh installs it)")
        sys.exit(1)
    os.execv(run_session, [run_session, "--", sys.executable, *sys.argv])

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import Failure, XSession, tool  # noqa: E402,F401

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402,F401


def wait_for(what, predicate, timeout=20):
    def ready():
        GLib.MainContext.default().iteration(False)  # the events that arrived meanwhile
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
    def __init__(self, app, prefix):
        super().__init__(prefix, drop_env=("QT_QPA_PLATFORMTHEME",),
                         set_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        self.app = app
        self.events = []  # (source, event type, detail) as they arrive

    def start(self, *event_types):
        self.start_xvfb("1024x768x24")
        os.environ["DISPLAY"] = self.display
        self.start_openbox()
        if event_types:
            pyatspi.Registry.registerEventListener(self.on_event, *event_types)
        self.start_app()

    def start_app(self):
        self.spawn("tivaro", [self.app], env=self.env(), cwd=self.tmp)
        self.window = wait_for("the window \"Tivaro\" on the accessibility bus", lambda: self.top("Tivaro"), 30)
        self.wid = wait_for("the X window",
                            lambda: self.xdotool("search", "--onlyvisible", "--name", "^Tivaro$").stdout.split())[0]

    def top(self, name, role=pyatspi.ROLE_FRAME):
        """The program's top-level window of that name and role."""
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            for j in range(app.childCount if app else 0):
                w = app.getChildAtIndex(j)
                if w is not None and w.name == name and w.getRole() == role:
                    return w
        return None

    def on_event(self, e):
        try:
            self.events.append((e.source, e.type, e.any_data if isinstance(e.any_data, str) else e.detail1))
        except Exception:
            pass

    def xdotool(self, *args):
        return subprocess.run([tool("xdotool"), *args], capture_output=True, text=True, env=self.env(), timeout=20)

    def keys(self, *names):
        self.xdotool("key", "--delay", "50", *names)

    def activate(self):
        self.xdotool("windowactivate", "--sync", self.wid)
        wait_for("the window to be active", lambda: self.window.getState().contains(pyatspi.STATE_ACTIVE), 10)

    def decimal(self):
        return next(a for a in walk(self.window) if a.name.startswith("Dezimal, "))

    def alert(self):
        return next((a for a in walk(pyatspi.Registry.getDesktop(0)) if a.getRole() == pyatspi.ROLE_ALERT), None)


def run_checks(app, prefix, checks, *event_types):
    """Starts a session and runs checks(session); prints the logs on a failure. Returns the exit code."""
    s = Session(os.path.abspath(app), prefix)
    ok = False
    try:
        s.start(*event_types)
        ok = checks(s)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL (on {s.display}): {e}")
    finally:
        s.stop()
        if not ok:
            print(s.logs())
        shutil.rmtree(s.tmp, ignore_errors=True)
        shutil.rmtree(os.environ["TIVARO_A11Y_RUNTIME"], ignore_errors=True)
    return 0 if ok else 1
