#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Types a calculation into the real program on a real X server.

Starts its own Xorg (dummy video driver) and openbox, sets the keyboard layout
("us", "de", "fr", "remap": us with keycodes remapped while the program
runs, the way virtual keyboards upload keymaps of their own, or "switch": the
keymap switched many times a second while keys are typed) with NumLock on,
starts tivaro and presses physical keys by X keycode through XTEST, so Qt sees
exactly the keysyms, modifiers and scan codes of a real keyboard with that
layout. After each step it copies the input field with Ctrl+C and reads the
clipboard with xclip.

Exit codes: 0 passed, 1 failed (a needed program missing is a failure: the set-up installs them).
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import Failure, XSession, wait_for  # noqa: E402

from Xlib import X, XK, display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

# X keycodes of a pc105 keyboard (evdev code + 8); the same physical keys on
# both layouts.
KEYCODES = {
    **{str(d): 9 + d for d in range(1, 10)}, "0": 19,
    "KP0": 90, "KP1": 87, "KP2": 88, "KP3": 89, "KP4": 83,
    "KP5": 84, "KP6": 85, "KP7": 79, "KP8": 80, "KP9": 81,
    "KPDecimal": 91, "KPAdd": 86, "KPSubtract": 82, "KPEnter": 104, "KPMultiply": 63, "KPDivide": 106,
    "Comma": 59, "Shift": 50, "Ctrl": 37, "Tab": 23, "Backspace": 22,
    "Delete": 119, "Esc": 9, "F2": 68, "Enter": 36, "C": 54, "V": 55, "NumLock": 77,
    "Down": 116, "M": 58, "Period": 60,
    "Minus": 20, "Equal": 21, "BracketRight": 35, "Slash": 61, "Backslash": 51,  # US names of the keys
    "F10": 76, "Alt": 64, "Left": 113, "Right": 114, "Up": 111,
}

# (keys, the input field afterwards). "A+B" holds A while B is pressed; a
# bytes item is put on the clipboard by another program (xclip) first; a
# ("xmodmap", expression) item changes the server's keymap.
# Starts in the decimal field, unit seconds.
STEPS = [
    (["1", "KP2"], "12"),                          # main block and keypad digits
    (["KPDecimal", "Comma"], "12"),                # no comma while the unit is seconds
    (["KPAdd"], "0"),                              # 12 s pending
    (["Shift+3", "0"], "30"),                      # Shift+digit is the digit
    (["F2"], "0,5"),                               # minutes
    (["Backspace", "Backspace", "KP1", "KPDecimal", "KP5"], "1,5"),  # keypad decimal key gives ','
    (["Enter"], "1,7"),                            # Enter on "=": 12 s + 90 s in minutes
    (["Tab"] * 5, "00:01:42"),                     # Tab steps the fields: the time field shows 102 s
    (["Delete", "0", "1", "Shift", "KP3", "KP0", "Shift", "0", "0"], "01:30:00"),  # Shift is ':'
    (["Ctrl+Shift"], "01:30:00"),                  # Shift while Ctrl is held: no colon
    (["Tab"], "90"),                               # back to the decimal field, in minutes
    (["Comma", "5"], "90,5"),                      # the comma key once the unit is minutes
    (["KPSubtract", "1", "0", "0", "Enter"], "Negative Zeit"),  # 5430 s - 6000 s
    (["Delete"], "0"),                             # Delete clears although "C" is locked
    (["Esc", "7", "KPDecimal"], "7"),              # Esc: back to seconds, so no comma
    (["KPAdd", "8", "KPEnter"], "15"),             # keypad Enter on "=" too
    (["Esc", "9", "0", "KPAdd", "3", "0", "Down", "Enter"], "120"),  # an arrow key moves no focus
    ([b" 90\n", "Ctrl+V"], "90"),                  # pasted from another program, line break and all
    (["F2", "Tab", b"2,5", "Ctrl+V"], "2,5"),       # years field while the unit is minutes
    ([b"12:30:0\xc3\xa4", "Ctrl+V"], "2,5"),        # UTF-8, refused
    ([b"0" * (1 << 20), "Ctrl+V"], "2,5"),          # 1 MB, refused
    (["Tab"] * 4 + [b"1 Std. 30 Min.", "Ctrl+Shift+V"], "01:30:00"),  # as a duration: the whole breakdown
    (["Tab"], "90"),                               # read back in minutes; the held Shift typed no colon
    ([b"PT2H", "Ctrl+Shift+V"], "120"),            # into the decimal field, in minutes
]

# French AZERTY: digits with Shift, ',' on the US "m" key, ':' unshifted on
# the US period key, ';' on the US comma key.
FR_STEPS = [
    (["Shift+1", "2"], "12"),                      # Shift+'&' and the unshifted 'é' key are digits
    (["Esc", "F2", "1", "M", "5", "Comma"], "1,5"),  # the comma key; ';' is no comma
    (["Tab"] * 5, "00:01:30"),
    (["Delete", "Shift+0", "Shift+1", "Shift", "Shift+3", "Shift+0", "Period", "Shift+0", "Shift+0"],
     "01:30:00"),                                  # Shift held for a digit adds no colon; ':' key
    (["Tab"], "90"),
    (["KPAdd", "3", "0", "Down", "Enter"], "120"),
]

# us, then keycodes that type other signs, as a virtual keyboard sets them up.
REMAP_STEPS = [
    (["Shift+1", "2"], "12"),                      # '!' reads the keymap in use
    ([("xmodmap", "keycode 10 = percent 5"), ("xmodmap", "keycode 11 = 7 ampersand"),
      ("xmodmap", "keycode 12 = Escape"), "1", "2"], "1257"),  # '%' with 5, then 7
    (["3"], "0"),                                  # Esc
    (["2", "1", "KPAdd", "1", "Shift+2", "Down", "Enter"], "132"),  # 75 + 57
]

# The main block's "+" and "-", wherever the layout puts them: 90 + 30 - 20.
US_PLUS_MINUS = [
    (["Esc", "9", "0", "Shift+Equal", "3", "0", "Minus", "2", "0", "Enter"], "100"),
    (["Esc", "5", "Equal", "Shift+Minus", "Enter"], "5"),  # '=' and '_' are neither
]
# "*" and "/" of the main block and the keypad: 42 s x 12, 90 s / 4 (22,5 s
# rounds up), and a factor's comma while the unit is seconds.
TIMES_DIVIDE = [
    (["Esc", "3", "0", "KPMultiply", "2", "KPDivide", "KPDecimal", "5", "Enter"], "120"),
]
US_TIMES_DIVIDE = [
    (["Esc", "4", "2", "Shift+8", "1", "2", "Enter"], "504"),
    (["Esc", "9", "0", "Slash", "4", "Enter"], "23"),
]
DE_PLUS_MINUS = [
    (["Esc", "9", "0", "BracketRight", "3", "0", "Slash", "2", "0", "Enter"], "100"),
    (["Esc", "5", "Shift+Slash", "Enter"], "5"),  # '_' is neither
]
DE_TIMES_DIVIDE = [
    (["Esc", "4", "2", "Shift+BracketRight", "1", "2", "Enter"], "504"),
    (["Esc", "9", "0", "Shift+7", "4", "Enter"], "23"),
]
FR_PLUS_MINUS = [
    (["Esc", "9", "0", "Shift+Equal", "3", "0", "6", "2", "0", "Enter"], "100"),  # '-' on the 6 key
    (["Esc", "5", "Equal", "Shift+6", "Enter"], "56"),  # '=' is no plus; Shift+'-' is 6
    (["Esc", "4", "2", "Backslash", "1", "2", "Enter"], "504"),  # '*' right of the '\u00f9' key
    (["Esc", "9", "0", "Shift+Period", "4", "Enter"], "23"),  # '/' over the ':' key
]

# Menus by keyboard: F10 opens "Bearbeiten", Alt enters the bar; Left and
# Right go round "Bearbeiten", "Rechnen", "Ansicht", "?" (opening the first item), Up and
# Down move inside, Enter runs the item. ("window", title): the item's window
# shows and takes the keyboard, Esc closes it. Esc leaves the menus and keeps
# the input.
MENU_STEPS = [
    (["Esc", "7", "F10", "Esc", "Esc"], "7"),
    (["F10", "Right", "Right", "Enter", ("window", "Verlauf")], "7"),  # "Ansicht", "Verlauf"
    (["F10", "Left", "Enter", ("window", "Tivaro-Hilfe")], "7"),  # round to "?", "Hilfe"
    (["F10", "Right", "Right", "Right", "Down", "Up", "Enter", ("window", "Tivaro-Hilfe")], "7"),  # "Info" and back
    (["Alt", "Right", "Right", "Down", "Enter", ("window", "Verlauf")], "7"),  # Alt: the bar, "Ansicht" by Down
    (["Alt", "Esc", "5"], "75"),                                  # the bar left, keys reach the calculator
    (["Esc", "4", "2", "F10", "Right", "Enter", "1", "2", "Enter"], "504"),  # "Rechnen", "Mal": 42 s x 12
]

# The keymap switched at 100 Hz over twelve layouts (setxkbmap, and xmodmap
# now and then) while keys are typed, as keyboard switchers and virtual
# keyboards may do: ("switch", seconds), then back to us. The window manager
# reloads its key bindings on every switch and falls far behind; a warning box
# must still show and take the keys at once, and the window take them after it
# ("warning", seconds: the box shows with the focus within that time, Enter
# closes it).
SWITCH_LAYOUTS = ("us", "de", "fr", "gb", "es", "it", "ch", "be", "se", "no", "pl", "cz")
SWITCH_STEPS = [
    ([("switch", 6), "Esc", "4", "2"], "42"),
    ([b"abc", "Ctrl+Shift+V", ("warning", 5), "Esc", "7"], "7"),  # "Dies ist keine Dauer !"
]

# Per layout: setxkbmap's layout, the steps, and a check that the layout
# really is in place (keysyms by keycode and level).
LAYOUTS = {
    "us": ("us", STEPS + US_PLUS_MINUS + TIMES_DIVIDE + US_TIMES_DIVIDE + MENU_STEPS,
           {(91, 1): XK.XK_KP_Decimal, (19, 1): XK.XK_parenright}),
    "de": ("de", STEPS + DE_PLUS_MINUS + TIMES_DIVIDE + DE_TIMES_DIVIDE + MENU_STEPS,
           {(91, 1): XK.XK_KP_Separator, (19, 1): XK.XK_equal, (35, 0): XK.XK_plus}),
    "fr": ("fr", FR_STEPS + FR_PLUS_MINUS, {(10, 0): XK.XK_ampersand, (10, 1): XK.XK_1, (58, 0): XK.XK_comma,
                                            (15, 0): XK.XK_minus}),
    "remap": ("us", REMAP_STEPS, {(91, 1): XK.XK_KP_Decimal, (19, 1): XK.XK_parenright}),
    "switch": ("us", SWITCH_STEPS, {(91, 1): XK.XK_KP_Decimal, (19, 1): XK.XK_parenright}),
}

XORG_CONF = """\
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 28.0-80.0
  VertRefresh 48.0-75.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024"
  EndSubSection
EndSection
"""
# Without input drivers the server always logs these; XTEST needs none.
XORG_LOG_NOISE = ("dbus", "mouse", "kbd", "PreInit returned", "(WW) warning")


class Session(XSession):
    def __init__(self, app, layout):
        super().__init__(f"tivaro-realx-{layout}-")
        self.app = app
        self.layout = layout
        self.window = None
        self.xclip_owner = None  # xclip's window while it owns the clipboard

    def set_layout(self, setxkbmap):
        layout, _, signs = LAYOUTS[self.layout]
        subprocess.run([setxkbmap, "-display", self.display, "-rules", "evdev", "-model", "pc105",
                        "-layout", layout], check=True, timeout=20)
        self.x.close()  # a new connection sees the new keymap
        self.x = xdisplay.Display(self.display)
        for (code, index), keysym in signs.items():
            got = self.x.keycode_to_keysym(code, index)
            if got != keysym:
                raise Failure(f"layout {self.layout} not in place: keycode {code} level {index} gives "
                              f"keysym {got:#x}, expected {keysym:#x}")

    def numlock_on(self):
        root = self.x.screen().root
        numlock = lambda: root.query_pointer().mask & X.Mod2Mask
        if not numlock():
            self.tap("NumLock")
        wait_for("NumLock on", numlock, 5)

    def start_app(self):
        self.spawn("tivaro", [self.app], env=self.env(), cwd=self.tmp)
        self.window = wait_for("the window \"Tivaro\"", self.find_window, 30)
        wait_for("the keyboard focus on the window", self.focus_window, 15)

    def find_window(self):
        tivaro = self.procs[-1][1]
        if tivaro.poll() is not None:
            raise Failure(f"tivaro ended with exit code {tivaro.returncode} before its window showed")
        for w in self.windows():
            try:
                if w.get_wm_name() == "Tivaro" and w.get_attributes().map_state == X.IsViewable:
                    return w
            except Exception:
                pass
        return None

    def has_focus(self, window):
        root = self.x.screen().root.id
        w = self.x.get_input_focus().focus
        while not isinstance(w, int) and w.id not in (0, root):
            if w.id == window.id:
                return True
            w = w.query_tree().parent
        return False

    def focus_window(self):
        if self.has_focus(self.window):
            return True
        # openbox normally focuses a new window; ask for it otherwise
        self.window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.sync()
        return False

    def other_window(self, title):
        """The program's window with that title: it shows and takes the keyboard, and Esc closes it."""
        def viewable():
            for w in self.windows():
                try:
                    if self.wm_name(w) == title and w.get_attributes().map_state == X.IsViewable:
                        return w
                except Exception:
                    pass
            return None

        w = wait_for(f'the window "{title}"', viewable, 30)
        wait_for(f'the keyboard focus on "{title}"', lambda: self.has_focus(w), 15)
        self.tap("Esc")
        wait_for(f'"{title}" to close', lambda: viewable() is None, 15)
        wait_for("the keyboard focus back on the window", self.focus_window, 15)

    def warning(self, seconds):
        """The warning box shows with the keyboard focus within `seconds`, without help; Enter closes it."""
        def shown():
            for w in self.windows():
                if self.wm_name(w) == "Warnung" and w.get_attributes().map_state == X.IsViewable \
                        and self.has_focus(w):
                    return w
            return None

        wait_for("the warning box to show with the focus", shown, seconds)
        self.tap("Enter")
        wait_for("the warning box to close", lambda: shown() is None, 10)

    def switch_layouts(self, seconds, setxkbmap):
        """Switches the keymap at 100 Hz while typing, then sets the us layout again."""
        rng = random.Random(35)
        stop = time.monotonic() + seconds
        switchers = []

        def switch():
            n = 0
            while time.monotonic() < stop:
                n += 1
                if n % 4 == 0:
                    argv = [shutil.which("xmodmap"), "-display", self.display, "-e",
                            f"keycode {10 + n % 9} = {n % 10} percent"]
                else:
                    argv = [setxkbmap, "-display", self.display, "-layout", rng.choice(SWITCH_LAYOUTS)]
                switchers.append(subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
                time.sleep(0.01)

        thread = threading.Thread(target=switch)
        thread.start()
        typed = ["1", "2", "3", "KP4", "Shift+5", "Backspace", "Esc", "Comma", "Shift"]
        while time.monotonic() < stop:
            self.tap(rng.choice(typed))
        thread.join()
        for p in switchers:
            p.wait(20)
        self.set_layout(setxkbmap)

    # ---- keys and clipboard ------------------------------------------------

    def xmodmap(self, expression):
        # Done when xmodmap returns; the program gets the change before any later key.
        subprocess.run([shutil.which("xmodmap"), "-display", self.display, "-e", expression], check=True,
                       timeout=10)

    def key(self, name, down):
        xtest.fake_input(self.x, X.KeyPress if down else X.KeyRelease, KEYCODES[name])

    def tap(self, combo):
        keys = combo.split("+")
        for k in keys:
            self.key(k, True)
        for k in reversed(keys):
            self.key(k, False)
        self.x.sync()
        time.sleep(0.03)

    def xclip(self, *args):
        return subprocess.run([shutil.which("xclip"), "-display", self.display, "-selection", "clipboard",
                               *args], capture_output=True, timeout=10)

    def own_clipboard(self, text):
        # xclip stays in the background to serve the text; it must not hold
        # our pipes. It ends when another client takes the clipboard or the
        # server goes away.
        subprocess.run([shutil.which("xclip"), "-display", self.display, "-selection", "clipboard", "-i"],
                       input=text, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=True)
        wait_for("xclip to own the clipboard", lambda: self.xclip("-o").stdout == text, 10)
        self.xclip_owner = self.clipboard_owner()

    def clipboard_owner(self):
        owner = self.x.get_selection_owner(self.x.intern_atom("CLIPBOARD"))
        return 0 if isinstance(owner, int) else owner.id

    def input_field(self, step):
        # The clipboard belongs to xclip before Ctrl+C: the text the step
        # pasted (Ctrl+V has to read it before anything replaces it), or else
        # a text of our own, so a Ctrl+C that never arrives cannot pass for one
        # that copied the same text. Once the program owns the clipboard, its
        # Ctrl+C and everything typed before it have been handled.
        if self.xclip_owner is None or self.clipboard_owner() != self.xclip_owner:
            self.own_clipboard(f"tivaro-realx-sentinel-{step}".encode())
        before = self.xclip_owner
        self.xclip_owner = None
        self.tap("Ctrl+C")
        try:
            wait_for("Ctrl+C to copy the input field", lambda: self.clipboard_owner() not in (0, before), 10)
        except Failure:
            names = sorted({n for w in self.windows() for n in [self.wm_name(w)] if n})
            raise Failure(f"Ctrl+C did not reach the window (top-level windows: {names}); "
                          "a message box may hold the keyboard")
        r = wait_for("the copied text", lambda: (lambda r: r if r.returncode == 0 else None)(self.xclip("-o")), 10)
        return r.stdout.decode("utf-8", "replace")

    @staticmethod
    def wm_name(w):
        try:
            return w.get_wm_name()
        except Exception:
            return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    ap.add_argument("--layout", choices=sorted(LAYOUTS), required=True)
    args = ap.parse_args()

    tools = {t: shutil.which(t) for t in ("Xorg", "openbox", "setxkbmap", "xclip", "xmodmap")}
    missing = [t for t, path in tools.items() if not path]
    if not os.path.exists("/usr/lib/xorg/modules/drivers/dummy_drv.so"):
        missing.append("the Xorg dummy driver (xserver-xorg-video-dummy)")
    if missing:
        print("FAIL: not installed (scripts/deps.sh installs them): " + ", ".join(missing))
        return 1
    if not os.access(args.app, os.X_OK):
        print(f"FAIL: {args.app} is not an executable")
        return 1

    s = Session(os.path.abspath(args.app), args.layout)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    failed = []
    try:
        s.start_xorg(XORG_CONF, XORG_LOG_NOISE)
        s.set_layout(tools["setxkbmap"])
        s.start_openbox()
        s.numlock_on()
        s.start_app()
        steps = LAYOUTS[args.layout][1]
        for i, (keys, expected) in enumerate(steps, 1):
            for combo in keys:
                if isinstance(combo, bytes):
                    s.own_clipboard(combo)
                elif isinstance(combo, tuple) and combo[0] == "window":
                    s.other_window(combo[1])
                elif isinstance(combo, tuple) and combo[0] == "switch":
                    s.switch_layouts(combo[1], tools["setxkbmap"])
                elif isinstance(combo, tuple) and combo[0] == "warning":
                    s.warning(combo[1])
                elif isinstance(combo, tuple):
                    s.xmodmap(combo[1])
                else:
                    s.tap(combo)
            got = s.input_field(i)
            ok = got == expected
            shown = " ".join(k if isinstance(k, str) else f"[{k[0]} {k[1]}]" if isinstance(k, tuple)
                             else "clipboard:" + repr(k[:12].decode(errors="replace")) for k in keys)
            print(f"{'ok  ' if ok else 'FAIL'} step {i:2}: {shown:<45} -> {got!r}"
                  + ("" if ok else f", expected {expected!r}"))
            if not ok:
                failed.append(i)
                break  # later steps build on this one
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL ({args.layout} layout on {s.display}): {e}")
        failed.append("setup")
    finally:
        s.stop()
        if failed:
            print(s.logs())
        shutil.rmtree(s.tmp, ignore_errors=True)
    if failed:
        return 1
    print(f"passed: {len(steps)} steps with the {args.layout} layout")
    return 0


if __name__ == "__main__":
    sys.exit(main())
