#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Without a display the program says so in one German line and ends with status 1.

For each environment without a reachable display: starts tivaro with core dumps
on in an empty folder and checks its exit status, that stderr is exactly one
line naming the display, that stdout is empty and that no core file appeared.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile

# (what is missing, environment changes, the line stderr must hold)
CASES = [
    ("X display that does not exist", {"DISPLAY": ":999"},
     "Tivaro: Keine Verbindung zur X11-Anzeige „:999“."),
    ("empty DISPLAY", {"DISPLAY": ""},
     "Tivaro: Keine Verbindung zur X11-Anzeige (DISPLAY ist leer)."),
    ("no DISPLAY at all", {},
     "Tivaro: Keine Verbindung zur X11-Anzeige (DISPLAY ist leer)."),
    ("Wayland without a compositor", {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": "{tmp}"},
     "Tivaro: Keine Verbindung zur Wayland-Anzeige „wayland-0“."),
    ("Wayland without a runtime folder", {"QT_QPA_PLATFORM": "wayland"},
     "Tivaro: Keine Verbindung zur Wayland-Anzeige „wayland-0“."),
    ("named Wayland display, then X, neither there",
     {"QT_QPA_PLATFORM": "wayland;xcb", "WAYLAND_DISPLAY": "wayland-7", "DISPLAY": ":998", "XDG_RUNTIME_DIR": "{tmp}"},
     "Tivaro: Keine Verbindung zur Wayland-Anzeige „wayland-7“ und zur X11-Anzeige „:998“."),
]


def cores_on():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def check(app, name, changes, expected):
    with tempfile.TemporaryDirectory(prefix="tivaro-nodisplay-") as tmp:
        os.chmod(tmp, 0o700)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR")}
        env.update({k: v.replace("{tmp}", tmp) for k, v in changes.items()})
        run = subprocess.run([app], env=env, cwd=tmp, capture_output=True, timeout=30, preexec_fn=cores_on)
        err = run.stderr.decode("utf-8", "replace")
        problems = []
        if run.returncode != 1:
            problems.append(f"exit status {run.returncode}, not 1")
        if err != expected + "\n":
            problems.append(f"stderr {err!r}, not {expected!r} alone")
        if run.stdout:
            problems.append(f"stdout {run.stdout!r}")
        left = [f for f in os.listdir(tmp) if f.startswith("core")]
        if left:
            problems.append(f"core file {left}")
    print(("FAIL " if problems else "ok   ") + name + "".join("\n     " + p for p in problems))
    return not problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--app", required=True)
    args = ap.parse_args()
    results = [check(args.app, *case) for case in CASES]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
