#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the real screen reader against the program and checks what it says.

Run inside its own D-Bus session (dbus-run-session): starts Xvfb and openbox,
the accessibility bus, speech-dispatcher with its dummy output (no sound
device), Orca in German with a debug log and in its desktop or laptop
keyboard layout (--layout), and tivaro. Each step types keys
with xdotool and waits for the words Orca must speak, read from the "SPEECH
OUTPUT" lines of its log: the start, what is typed and cleared, why a key did
nothing, "where am I", the result of "=", unit steps (a long value heard
short), the field steps, undo and redo, a paste, a result taken from the
history, the menus and their keys, a column summed, times and divided by,
a negative result, and the help viewer's pages, lines, links and contents.
"""
import argparse
import collections
import fcntl
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import Failure, XSession, tool  # noqa: E402

# Keys (xdotool names, typed one after the other; "clipboard:" puts a text on
# the clipboard, "active:" waits for the window of that title to be active)
# and what Orca must say after them, in this order; other speech (key names,
# Orca's own words) may come between. "~" before the words: an utterance
# that holds them. Of messages that follow each other
# faster than Orca takes them, it speaks the last: each field step is a step
# of its own. A fourth item names the one keyboard layout of Orca's the row
# holds in: the desktop layout takes the numeric keypad, so the other rows
# type "+" and "-" on the main block; the laptop layout leaves the keypad to
# the program and takes Caps Lock as Orca's modifier.
STEPS = [
    ("start", [], ["Dezimal, 0 Sekunden"]),
    ("typing is heard", ["4", "2"], ["42"]),
    ("Backspace says what is left", ["BackSpace"], ["4"]),
    ("Delete says the cleared value", ["Delete"], ["0 Sekunden"]),
    ("a comma in seconds says why it does nothing", ["comma"], ["Komma nur in Minuten und größeren Einheiten"]),
    # Orca 43 reads the value at once; Orca 48 may still read the one it had
    # before the last keys, so only the field's name is asked for.
    ("where am I reads the input field", ["KP_Enter"], ["~Dezimal, "], "desktop"),
    ("where am I reads the input field", ["Caps_Lock+Return"], ["~Dezimal, "], "laptop"),
    ("the keypad's signs and Enter", ["9", "KP_Subtract", "5", "KP_Add", "7", "KP_Enter"], ["11 Sekunden"], "laptop"),
    ("12 + 3 =", ["1", "2", "plus", "3", "Return"], ["15 Sekunden"]),
    ("= again shows the result again", ["Return"], ["15 Sekunden"]),
    ("unit step", ["F2"], ["0,25 Minuten"]),
    ("field step", ["Tab"], ["Jahre, 0"]),
    ("field step", ["Tab"], ["Monate, 0"]),
    ("field step", ["Tab"], ["Wochen, 0"]),
    ("field step", ["Tab"], ["Tage, 0"]),
    ("field step to the time field", ["Tab"], ["Stunden:Minuten:Sekunden, 00:00:15"]),
    ("field step back to the decimal field", ["Tab"], ["Dezimal, 0,25 Minuten"]),
    ("undo", ["ctrl+z"], ["Stunden:Minuten:Sekunden, 00:00:15"]),
    ("redo", ["ctrl+y"], ["Dezimal, 0,25 Minuten"]),
    ("paste", ["clipboard:90", "ctrl+v"], ["90 Minuten"]),
    ("the history opens on its last line", ["ctrl+h"],
     ["= 15 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:15."]),
    ("a result taken from the history", ["Return"], ["Übernommen: 0,25 (Dezimal, Minuten)"]),
    ("unit step to one unit", ["Escape", "active:Tivaro", "Escape", "6", "0", "F2"], ["1 Minute"]),
    ("a menu by F10, and its first item with its keys", ["F10", "Down"], ["Rückgängig Strg+Z."]),
    ("Right names the next menu and its item", ["Right"], ["Rechnen Menü, Mal *"]),
    ("the menu left by Esc, the input kept", ["Escape", "Escape", "Return"], ["1 Minute"]),
    ("a long value is heard short", ["Escape", "2", "0", "F2", "F2", "F2"], ["etwa 0,000231481 Tage"]),
    ("times, by the main block's '*'", ["Escape", "4", "2", "asterisk"], ["Mal, Dezimal, Faktor"]),
    ("the product", ["1", "2", "Return"], ["504 Sekunden"]),
    ("divided by, by the main block's '/'", ["slash"], ["Geteilt durch, Dezimal, Faktor"]),
    ("the quotient, a half rounded up", ["1", "6", "Return"], ["32 Sekunden"]),  # 31,5 s
    ("a column summed", ["clipboard:8:15\n7:45\r\n\n9:00\n", "ctrl+alt+v"], ["3 Werte, Summe 90000 Sekunden"]),
    # Said, or read with the control that takes the focus from the disabled "=".
    ("negative result", ["Escape", "5", "minus", "9", "Return"], ["~Negative Zeit"]),
    ("a key under Negative Zeit says what goes on", ["7"], ["Negative Zeit: weiter mit C oder CE"]),
]

# The help viewer (F1): each page said by its title and first paragraph when
# it opens, read line by line with the arrow keys, its links reached with Tab
# and said as links, followed with Enter; leaving the page past its first link
# with Shift+Tab reaches the contents, whose entries are called expanded only
# where they have entries below them; the search says what it found while
# the keys stay in its line.
HELP_STEPS = [
    ("help opens, its start page said", ["Escape", "F1"], ["~Überblick. Mit Tivaro rechnen Sie mit Zeitspannen"]),
    ("where am I on the page", ["KP_Enter"], ["~Hilfeseite: Überblick"], "desktop"),
    ("where am I on the page", ["Caps_Lock+Return"], ["~Hilfeseite: Überblick"], "laptop"),
    ("Down reads the page's next line", ["Down"], ["~Mit Tivaro rechnen Sie"]),
    ("Tab reaches a link, said as one", ["Tab"], ["~Rückgängig und Verlauf Link"]),
    ("Enter follows it, the new page said", ["Return"], ["~Rückgängig und Verlauf. Bearbeiten > Rückgängig"]),
    # Said with the page the tree holds as current, not another entry.
    ("Shift+Tab from the top reaches the contents", ["ctrl+Home", "shift+Tab"],
     ["~Inhalt Baum", "~Aktuelle Seite: Rückgängig und Verlauf"]),
    # The entry, then its page's words, which may come before the step ends.
    ("a page without entries below it is not called expanded, its page said", ["Down"],
     ["Tastatur.", "~Tastatur. So ist das Tastenfeld"]),
    ("Enter on the entry gives the page the keys", ["Return"], ["~Hilfeseite: Tastatur"]),
    ("the search says what the typing found", ["ctrl+f", "n", "e", "g", "a", "t", "i", "v"],
     ["~Seiten, zuerst: Negative Zeit und CE"]),
    ("Enter opens the first hit, said", ["Return"], ["~Negative Zeit und CE. Eine Dauer kann nicht"]),
    ("Esc closes the help", ["Escape"], ["~Dezimal, "]),
]

NOTIFICATION = "Benachrichtigung"

# What is typed and cleared is said at every such key, in other steps too (and
# a digit is Orca's own key echo as well), and the input field is read again
# with the focus when the window comes back from the history (Orca 48): not
# counted by the once-per-step check.
ECHOES = {"4", "0 Sekunden", "Dezimal, 0,25 Minuten"}

# "12:00:00.000 - SPEECH OUTPUT: '15 Sekunden'[{...}]": the text as it is, in
# quotes, then the voice if any. A line of a page ends with its line break,
# so the text may go on over several lines of the log.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?[ \t]*(?:\[?\{[^\n]*\}\]?)?[ \t]*$",
                    re.MULTILINE | re.DOTALL)

# Orca's settings for its laptop layout: the layout's number and the keys that
# are its modifier there. A settings file needs all four parts, and a profile
# of the name Orca starts with; a profile holds what differs from the defaults.
LAPTOP_SETTINGS = {
    "general": {},
    "pronunciations": {},
    "keybindings": {},
    "profiles": {"default": {"profile": ["Default", "default"], "keyboardLayout": 2,
                             "orcaModifierKeys": ["Caps_Lock", "Shift_Lock"], "pronunciations": {}, "keybindings": {}}},
}
LAYOUTS = ("desktop", "laptop")


def steps(layout):
    """The rows that hold in that layout, as (name, keys, words)."""
    return [row[:3] for row in STEPS + HELP_STEPS if len(row) == 3 or row[3] == layout]


class Session(XSession):
    def __init__(self, app, layout):
        # Qt turns its accessibility on by itself, as on a desktop, since the
        # bus says a screen reader runs.
        super().__init__("tivaro-orca-", drop_env=("QT_QPA_PLATFORMTHEME", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                                                   "QT_ACCESSIBILITY"))
        self.app = app
        self.layout = layout
        self.log = os.path.join(self.tmp, "orca-debug.out")
        self.read_to = 0  # how much of the log the steps have seen

    def german(self):
        e = self.env()
        e.update(LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8", LANGUAGE="de")
        return e

    def start(self):
        self.start_xvfb("1024x768x24")
        os.environ["DISPLAY"] = self.display
        self.start_openbox()
        env = self.german()

        # The accessibility bus first: left to D-Bus activation, two clients
        # asking for it at once now and then leave one without it.
        self.spawn("at-spi-bus-launcher", [tool_path("/usr/libexec/at-spi-bus-launcher"), "--launch-immediately",
                                           "--a11y=1", "--screen-reader=1"], env=env)
        xsession.wait_for("the accessibility bus", self.a11y_bus, 20)

        # Speech without a sound card: the dummy module, its audio to libao's null driver.
        speechd = os.path.join(self.tmp, "speechd")
        os.makedirs(os.path.join(speechd, "log"))
        with open(os.path.join(speechd, "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        with open(os.path.join(self.tmp, ".libao"), "w") as f:
            f.write("default_driver=null\n")
        socket = os.path.join(speechd, "socket")
        self.spawn("speech-dispatcher", [tool("speech-dispatcher"), "--run-single", "--timeout", "0",
                                         "--config-dir", speechd, "--socket-path", socket,
                                         "--log-dir", os.path.join(speechd, "log"),
                                         "--module-dir", "/usr/lib/speech-dispatcher-modules"], env=env)
        xsession.wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket), 20)
        env["SPEECHD_ADDRESS"] = "unix_socket:" + socket

        # Orca with its default settings, or those of its laptop layout, in a
        # folder of the test's own.
        prefs = os.path.join(self.tmp, "orca")
        os.makedirs(prefs)
        if self.layout == "laptop":
            with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
                json.dump(LAPTOP_SETTINGS, f, indent=4)
        # Its debug log is written in blocks; the steps read it as it grows.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("import orca.debug\n"
                    "if orca.debug.debugFile:\n"
                    "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
        # Orca refuses to start beside another Orca of the same user: runs of
        # this test from other build trees take turns.
        self.lock = open(os.path.join(tempfile.gettempdir(), f"tivaro-orca-test-{os.getuid()}.lock"), "w")
        xsession.wait_for("the other run of this test to end (its lock)", self.take_lock, 150)
        orca = self.spawn("orca", [tool("orca"), "--user-prefs", prefs, "--debug-file", self.log], env=env)

        def started():
            if orca.poll() is not None:
                raise Failure(f"Orca ended at start with status {orca.returncode} (another Orca of this user?)")
            return self.said()  # it says that it is on

        xsession.wait_for("Orca to speak", started, 30)

        self.read_to = self.start_of_run = self.log_size()
        self.spawn("tivaro", [self.app], env=env, cwd=self.tmp)
        wid = xsession.wait_for("the window", lambda: self.xdotool("search", "--onlyvisible", "--name",
                                                                   "^Tivaro$").stdout.split(), 30)
        self.xdotool("windowactivate", "--sync", wid[0])

    def take_lock(self):
        try:
            fcntl.flock(self.lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False

    def a11y_bus(self):
        r = subprocess.run([tool("dbus-send"), "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress"], capture_output=True, text=True, timeout=10)
        return r.returncode == 0 and "unix:" in r.stdout

    def xdotool(self, *args):
        return subprocess.run([tool("xdotool"), *args], capture_output=True, text=True, env=self.env(), timeout=20)

    def own_clipboard(self, text):
        # xclip stays in the background to serve the text; it ends with the X server.
        subprocess.run([tool("xclip"), "-display", self.display, "-selection", "clipboard", "-i"], input=text.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=True)
        xsession.wait_for("xclip to own the clipboard", lambda: subprocess.run(
            [tool("xclip"), "-display", self.display, "-selection", "clipboard", "-o"], capture_output=True,
            timeout=10).stdout == text.encode(), 10)

    def log_size(self):
        try:
            return os.path.getsize(self.log)
        except FileNotFoundError:
            return 0

    def orca_log_tail(self, lines=30):
        try:
            with open(self.log, errors="replace") as f:
                return "--- Orca's debug log (last lines) ---\n" + "\n".join(f.read().splitlines()[-lines:])
        except FileNotFoundError:
            return "--- Orca wrote no debug log ---"

    def said(self, since=0):
        """Everything Orca spoke from that byte of its log on, in order."""
        try:
            with open(self.log, "rb") as f:
                f.seek(since)
                text = f.read().decode(errors="replace")
        except FileNotFoundError:
            return []
        return [m.group(1) for m in SPEECH.finditer(text)]

    def each_said_once(self):
        """Each message as often as the steps ask for it: none spoken twice."""
        want = collections.Counter(w for _, _, words in steps(self.layout) for w in words
                                   if not w.startswith("~") and w not in ECHOES)
        got = collections.Counter(spoken(u) for u in self.said(self.start_of_run) if spoken(u) in want)
        twice = {w: got[w] for w in want if got[w] > want[w]}
        if twice:
            raise Failure(f"said more often than once per step: {twice}")
        print(f"ok   each message once per step: {len(want)} messages")

    def step(self, name, keys, words):
        since = self.read_to
        for k in keys:
            if k.startswith("clipboard:"):
                self.own_clipboard(k[len("clipboard:"):])
            elif k.startswith("active:"):
                title = k[len("active:"):]
                xsession.wait_for(f"the window {title!r} to be active", lambda: self.xdotool(
                    "getactivewindow", "getwindowname").stdout.strip() == title, 15)
            else:
                self.xdotool("key", "--delay", "60", k)

        def heard():
            said = self.said(since)
            left = list(words)
            for s in said:
                if left and (spoken(s) == left[0] or (left[0].startswith("~") and left[0][1:] in spoken(s))):
                    left.pop(0)
            return not left

        try:
            xsession.wait_for(f"Orca to say {words}", heard, 15)
        except Failure:
            raise Failure(f"step {name!r} ({' '.join(keys) or 'no keys'}): Orca said {self.said(since)}, "
                          f"expected {words} among it")
        self.read_to = self.log_size()
        print(f"ok   {name}: {self.said(since)}")


def spoken(utterance):
    """An utterance without the blanks around it and without the role word
    Orca puts before a notification, which is how a message reaches it from an
    item view before Qt 6.8."""
    text = utterance.strip().replace("\\t", " ").replace("\t", " ")  # a menu item's keys follow a tab
    return text[len(NOTIFICATION) + 1:] if text.startswith(NOTIFICATION + " ") else text


def tool_path(path):
    if not os.access(path, os.X_OK):
        raise Failure(f"{path} is not installed (scripts/deps.sh installs it)")
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    ap.add_argument("--layout", choices=LAYOUTS, default="desktop", help="Orca's keyboard layout")
    args = ap.parse_args()
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("FAIL: run me under dbus-run-session")
        return 1
    s = Session(os.path.abspath(args.app), args.layout)
    try:
        s.start()
        for name, keys, words in steps(args.layout):
            s.step(name, keys, words)
        s.each_said_once()
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL (on {s.display}): {e}")
        s.stop()
        print(s.logs())
        print(s.orca_log_tail())
        return 1
    finally:
        s.stop()
        shutil.rmtree(s.tmp, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
