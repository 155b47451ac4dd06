#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Without a display the program says so in one German line and ends with status 1.

For each environment without a reachable display: starts tivaro with core dumps
on in an empty folder and checks its exit status, that stderr is exactly one
line naming the display or the platform plugin that is missing, that stdout is
empty and that no core file appeared. A case that names the platform plugins
runs a copy of the program whose qt.conf lets Qt see only those.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile

# (what is missing, environment changes, the line stderr must hold[, the only platform plugins])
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
    ("Wayland session without Qt's Wayland plugin, no X display",
     {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-0", "XDG_RUNTIME_DIR": "{tmp}"},
     "Tivaro: Das Wayland-Modul von Qt fehlt (Paket qt6-wayland); keine Verbindung zur X11-Anzeige (DISPLAY ist leer).",
     ["libqxcb.so"]),
    ("Wayland asked for, without its plugin, X display that does not exist",
     {"QT_QPA_PLATFORM": "wayland;xcb", "DISPLAY": ":997"},
     "Tivaro: Das Wayland-Modul von Qt fehlt (Paket qt6-wayland); keine Verbindung zur X11-Anzeige „:997“.",
     ["libqxcb.so"]),
]


def cores_on():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def with_plugins_only(app, plugins_dir, plugins, tmp):
    """A copy of the program beside a qt.conf whose plugin folder holds only these platforms."""
    folder = os.path.join(tmp, "app")
    os.makedirs(os.path.join(folder, "plugins", "platforms"))
    for p in plugins:
        os.symlink(os.path.join(plugins_dir, "platforms", p), os.path.join(folder, "plugins", "platforms", p))
    with open(os.path.join(folder, "qt.conf"), "w", encoding="utf-8") as f:
        f.write("[Paths]\nPlugins=plugins\n")
    shutil.copy(app, folder)
    return os.path.join(folder, os.path.basename(app))


def check(app, plugins_dir, name, changes, expected, plugins=None):
    with tempfile.TemporaryDirectory(prefix="tivaro-nodisplay-") as tmp:
        os.chmod(tmp, 0o700)
        if plugins is not None:
            app = with_plugins_only(app, plugins_dir, plugins, tmp)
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
    ap.add_argument("--plugins", required=True, help="Qt's plugin folder")
    args = ap.parse_args()
    results = [check(args.app, args.plugins, *case) for case in CASES]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
