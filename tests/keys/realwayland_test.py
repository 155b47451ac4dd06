#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Types calculations into the real program on a real Wayland compositor.

Starts its own headless sway, starts tivaro there (Qt picks its Wayland
platform by WAYLAND_DISPLAY alone) and types with two virtual keyboards:
wtype, which uploads a keymap of its own for each run with every sign it types
on the next keycode from 9 on, the digit row's keycodes included, so the
program sees the keysyms Qt passes on Wayland (keypad keys without the keypad
flag under Qt 6.4) on keycodes that say nothing; and a keyboard with the
layout's real keymap ("us", "de", "fr") that presses physical keys, so the
keymap the program reads from the compositor decides what a key carries.
Switching between the two switches the compositor's keymap. After each step it
copies the input field with Ctrl+C and reads the clipboard with wl-paste.
Last, F1 opens the help viewer, which must float beside the calculator, not be
tiled under it.

Exit codes: 0 passed, 1 failed (a needed program missing is a failure: the set-up installs them).
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import Failure, wait_for  # noqa: E402
from waylandsession import WaylandSession  # noqa: E402
from wlkeyboard import VirtualKeyboard  # noqa: E402

# (keys, the input field afterwards). "<Name>" is a key by its keysym name,
# anything else text typed sign by sign. Starts in the decimal field, unit seconds.
STEPS = [
    (["12", "<KP_Add>", "3", "<Return>"], "15"),       # keypad plus without the keypad flag
    (["<Escape>", "5a x", "q7"], "57"),                # letters and Space are no digits
    (["+", "3", "<Return>"], "60"),                    # the main block's plus
    (["<minus>", "1", "0", "<KP_Enter>"], "50"),       # and minus; keypad Enter on "="
    (["<Escape>", "<KP_4>", "<KP_2>", "<KP_Subtract>", "<KP_1>", "<KP_2>", "<Return>"], "30"),  # keypad digits
    (["<Escape>", "7", ",", "<KP_Decimal>", "<KP_Separator>", "<period>"], "7"),  # no comma in seconds
    (["<F2>", "<Delete>", "1", "<KP_Decimal>", "5", ",", "2"], "1,5,2"),  # minutes: both comma keys
    (["<Delete>", "&", "\u00e9", "(", "1", "=", "9", "<BackSpace>"], "1"),  # signs, not digits
    (["<Escape>", "4", "2", "<KP_Multiply>", "1", "2", "<Return>"], "504"),  # keypad multiply
    (["<Escape>", "9", "0", "/", "4", "<Return>"], "23"),  # "/": 22,5 s rounds up
    (["<Escape>", "3", "0", "*", "2", "<KP_Divide>", "<KP_Decimal>", "5", "<Return>"], "120"),  # a factor's comma
    (["<Escape>"] + ["<Tab>"] * 5 + ["1", "2", "<Shift_L>", "3", "0", "<Shift_L>", "0", "0", "<Tab>"], "45000"),
    (["<Escape>", "9", "0", "+", "3", "0", "<Down>", "<Left>", "<Return>"], "120"),  # arrows move no focus
    (["<Escape>", "7", "<F10>", "<Escape>", "<Escape>"], "7"),  # a menu opened and left at once; Ctrl+C follows
    (["<F10>", "<Right>", "<Escape>", "<Escape>", "5"], "75"),
]

# Physical keys of a pc105 keyboard by X keycode (evdev code + 8), by their US names.
KEYCODES = {
    **{str(d): 9 + d for d in range(1, 10)}, "0": 19, "Minus": 20, "Equal": 21, "BracketRight": 35,
    "Slash": 61, "A": 38, "X": 53, "C": 54, "Space": 65, "Esc": 9, "Enter": 36, "KPAdd": 86,
}

# Per layout, typed with its real keymap: "Shift+K" holds Shift for K, "Ctrl+K" Ctrl.
LAYOUTS = {
    "us": [
        (["Esc", "1", "Shift+2", "KPAdd", "3", "Enter"], "15"),  # Shift+2 '@' is 2
        (["Esc", "9", "0", "Shift+Equal", "3", "0", "Minus", "2", "0", "Enter"], "100"),  # 90 + 30 - 20
        (["Esc", "5", "A", "Space", "X", "Shift+A", "Equal", "7"], "57"),
        (["Esc", "4", "2", "Shift+8", "1", "2", "Slash", "4", "Enter"], "126"),  # '*' and '/': 42 s x 12 / 4
    ],
    "de": [
        (["Esc", "Shift+1", "2", "KPAdd", "3", "Enter"], "15"),  # Shift+1 '!' is 1
        (["Esc", "9", "0", "BracketRight", "3", "0", "Slash", "2", "0", "Enter"], "100"),  # the + and - keys
        (["Esc", "5", "A", "Space", "X", "7"], "57"),
        (["Esc", "4", "2", "Shift+BracketRight", "1", "2", "Shift+7", "4", "Enter"], "126"),  # '*' and '/'
    ],
    "fr": [
        (["Esc", "1", "2", "KPAdd", "3", "Enter"], "15"),  # '&' and '\u00e9' are 1 and 2
        (["Esc", "9", "0", "Shift+Equal", "3", "0", "6", "2", "0", "Enter"], "100"),  # '-' on the 6 key
        (["Esc", "5", "A", "Space", "X", "Equal", "Shift+6", "Enter"], "56"),  # Shift+'-' is 6
    ],
}

# wtype again: its keymap, not the layout's, is the one in use. '&' lands on
# keycode 10, which carries 1 on the French keymap.
AFTER = [(["<Escape>", "&", "4"], "4")]

# The program behind: the layout's keys wait in its queue while wtype has made
# its own keymap the compositor's newest; the keys keep the keymap they were
# typed with (the first step of the layout again).
BEHIND = {layout: steps[0] for layout, steps in LAYOUTS.items()}


class Session(WaylandSession):
    def __init__(self, app, layout):
        super().__init__(f"tivaro-wayland-{layout}-", layout)
        self.app = app
        self.pid = None

    def start_app(self):
        p = self.spawn("tivaro", [self.app], self.env(), cwd=self.tmp)
        self.pid = p.pid

        def shown():
            if p.poll() is not None:
                raise Failure(f"tivaro ended with exit code {p.returncode} before its window showed")
            return self.window("Tivaro")

        node, _ = wait_for('the window "Tivaro"', shown, 30)
        wait_for("the keyboard focus on the window", lambda: self.window("Tivaro")[0].get("focused"), 15)
        return node

    # Each step ends with Ctrl+C on the keyboard that typed it, so no other
    # keyboard switches the compositor's keymap while the step's keys may
    # still wait in the program's queue; only "behind" does so on purpose.

    def behind(self, keyboard, combos):
        """Types while the program is stopped, then lets wtype switch the keymap before it goes on."""
        os.kill(self.pid, signal.SIGSTOP)
        try:
            self.physical(keyboard, combos)
            self.wtype("-k", "Control_L")  # a key that does nothing, on a keymap of its own
        finally:
            os.kill(self.pid, signal.SIGCONT)

    def physical(self, keyboard, combos):
        for combo in combos + ["Ctrl+C"]:
            modifier, _, key = combo.rpartition("+")
            keyboard.tap(KEYCODES[key], modifier or None)

    def keys(self, tokens):
        args = []
        for t in tokens:
            if t.startswith("<") and t.endswith(">") and len(t) > 2:
                args += ["-k", t[1:-1]]
            else:
                args.append(t)
        self.wtype("-d", "5", *args, "-M", "ctrl", "c", "-m", "ctrl")

    def input_field(self, step, type_step):
        # Our own text first, so a Ctrl+C that never arrives cannot pass for
        # one that copied the same text; once the program owns the clipboard,
        # its Ctrl+C and everything typed before it have been handled.
        sentinel = f"tivaro-wayland-sentinel-{step}".encode()
        self.copy(sentinel)
        type_step()
        try:
            got = wait_for("Ctrl+C to copy the input field", lambda: (lambda t: t if t not in (None, sentinel)
                                                                       else None)(self.paste()), 10)
        except Failure:
            names = sorted(n.get("name") or "" for n, _ in self.tree_nodes())
            raise Failure(f"Ctrl+C did not reach the window (windows: {names}); a message box may hold the keyboard")
        return got.decode("utf-8", "replace")

    def check_help_floats(self):
        main, main_floating = self.window("Tivaro")
        self.wtype("-k", "F1")
        viewer = wait_for("the help viewer's window", lambda: next(
            ((n, f) for n, f in self.tree_nodes() if n.get("pid") == self.pid and n.get("id") != main["id"]), None),
            30)
        node, floating = viewer
        output = [o for o in self.swaymsg("-t", "get_outputs") if o.get("active")][0]["rect"]
        r = node["rect"]
        m = main["rect"]
        print(f"help viewer {node.get('name')!r}: {'floating' if floating else 'tiled'}, "
              f"{r['width']}x{r['height']} at {r['x']},{r['y']}; calculator "
              f"{'floating' if main_floating else 'tiled'}, {m['width']}x{m['height']} at {m['x']},{m['y']}")
        problems = []
        if not main_floating:
            problems.append("the calculator is tiled")
        if not floating:
            problems.append("the help viewer is tiled")
        if r["width"] >= output["width"] and r["height"] >= output["height"] - 40:
            problems.append("the help viewer covers the whole output")
        return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    ap.add_argument("--layout", choices=sorted(LAYOUTS), required=True)
    args = ap.parse_args()

    missing = [t for t in ("sway", "swaymsg", "wtype", "wl-copy", "wl-paste", "setpriv") if not shutil.which(t)]
    plugins = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms"
    if not any(n.startswith("libqwayland") for n in (os.listdir(plugins) if os.path.isdir(plugins) else [])):
        missing.append("Qt's Wayland platform plugin (qt6-wayland)")
    if missing:
        print("FAIL: not installed (scripts/deps.sh installs them): " + ", ".join(missing))
        return 1
    if not os.access(args.app, os.X_OK):
        print(f"FAIL: {args.app} is not an executable")
        return 1

    s = Session(os.path.abspath(args.app), args.layout)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    failed = []
    keyboard = None
    steps = [("wtype", k, e) for k, e in STEPS] + [("layout", k, e) for k, e in LAYOUTS[args.layout]] + \
        [("wtype", k, e) for k, e in AFTER] + [("behind", *BEHIND[args.layout])]
    try:
        s.start_sway()
        s.start_app()
        keyboard = VirtualKeyboard(s.wayland_display, args.layout)
        for i, (by, keys, expected) in enumerate(steps, 1):
            typer = {"wtype": lambda: s.keys(keys), "behind": lambda: s.behind(keyboard, keys),
                     "layout": lambda: s.physical(keyboard, keys)}[by]
            got = s.input_field(i, typer)
            ok = got == expected
            print(f"{'ok  ' if ok else 'FAIL'} step {i:2} {by:>6}: {' '.join(keys):<50} -> {got!r}"
                  + ("" if ok else f", expected {expected!r}"))
            if not ok:
                failed.append(i)
                break  # later steps build on this one
        if not failed:
            for problem in s.check_help_floats():
                print("FAIL: " + problem)
                failed.append("help")
    except (Failure, subprocess.SubprocessError, OSError, RuntimeError) as e:
        print(f"FAIL ({args.layout} layout): {e}")
        failed.append("setup")
    finally:
        if keyboard:
            keyboard.close()
        s.stop()
        if failed:
            print(s.logs())
        s.cleanup()
    if failed:
        return 1
    print(f"passed: {len(steps)} steps and the help viewer with the {args.layout} layout")
    return 0


if __name__ == "__main__":
    sys.exit(main())
