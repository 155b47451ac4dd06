# SPDX-License-Identifier: GPL-3.0-or-later
"""A private Wayland session for the real-window tests: sway, headless, and the programs run on it.

sway runs on its own runtime directory with the headless backend and no input
devices; a virtual keyboard (wtype) that stays for the whole session keeps the
seat's keyboard in place, so the keys of each later wtype arrive whole. sway
refuses to run as root: as root it runs as nobody, and the programs reach its
socket by its path. Every process started here ends with the test.
"""
import json
import os
import shutil
import subprocess

from xsession import Failure, Processes, die_with_parent, tool, wait_for

# Set by the desktop the tests are started from; a program in the session must not see them.
FOREIGN_ENV = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER", "SWAYSOCK",
               "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "I3SOCK")
NOBODY = 65534


class WaylandSession(Processes):
    def __init__(self, prefix, layout="us"):
        super().__init__(prefix)
        self.layout = layout
        self.as_nobody = os.geteuid() == 0
        self.sway_run = os.path.join(self.tmp, "sway")  # sway's XDG_RUNTIME_DIR
        self.client_run = os.path.join(self.tmp, "run")  # the programs' own
        self.wayland_display = None  # the socket's path
        self.swaysock = None

    # ---- processes ---------------------------------------------------------

    def env(self, **extra):
        """The environment of a program in the session: Qt finds Wayland by WAYLAND_DISPLAY alone."""
        e = {k: v for k, v in os.environ.items() if k not in FOREIGN_ENV}
        # The kept history and the settings in the test's own folders, never the user's.
        e.update(WAYLAND_DISPLAY=self.wayland_display, XDG_RUNTIME_DIR=self.client_run, HOME=self.tmp,
                 XDG_DATA_HOME=os.path.join(self.tmp, "data"), XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                 LANG="C.UTF-8", LC_ALL="C.UTF-8")
        e.update(extra)
        return e

    def logs(self, lines=25):
        return "\n".join(self.process_logs(lines))

    def cleanup(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    # ---- sway ----------------------------------------------------------------

    def start_sway(self, extra_config=""):
        os.mkdir(self.sway_run, 0o700)
        os.mkdir(self.client_run, 0o700)
        config = os.path.join(self.tmp, "sway.config")
        with open(config, "w") as f:
            f.write("xwayland disable\n"
                    "output HEADLESS-1 resolution 1280x800\n"
                    f"input type:keyboard xkb_layout {self.layout}\n" + extra_config)
        argv = [tool("sway"), "--config", config]
        if self.as_nobody:
            # sway may not keep root; nobody needs to reach its directory and config.
            os.chmod(self.tmp, 0o711)
            os.chmod(config, 0o644)
            os.chown(self.sway_run, NOBODY, NOBODY)
            argv = [tool("setpriv"), f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                    "--pdeathsig=TERM", *argv]
        env = {k: v for k, v in os.environ.items() if k not in FOREIGN_ENV}
        env.update(XDG_RUNTIME_DIR=self.sway_run, HOME=self.sway_run, WLR_BACKENDS="headless",
                   WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman", LANG="C.UTF-8")
        sway = self.spawn("sway", argv, env)

        def sockets():
            if sway.poll() is not None:
                raise Failure(f"sway ended with exit code {sway.returncode}")
            names = os.listdir(self.sway_run)
            display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (display[0], ipc[0]) if display and ipc else None

        display, ipc = wait_for("sway's sockets", sockets, 30)
        self.wayland_display = os.path.join(self.sway_run, display)
        self.swaysock = os.path.join(self.sway_run, ipc)
        wait_for("sway to answer", lambda: self.swaymsg("-t", "get_version", check=False) is not None, 15)
        # The keyboard that stays: sleeps, typing nothing, for longer than any test.
        self.spawn("wtype-keyboard", [tool("wtype"), "-s", "3600000"], self.env())
        wait_for("the virtual keyboard", lambda: any(i.get("type") == "keyboard"
                                                     for i in self.swaymsg("-t", "get_inputs")), 15)

    def swaymsg(self, *args, check=True):
        r = subprocess.run([tool("swaymsg"), "--socket", self.swaysock, "--raw", *args], capture_output=True,
                           timeout=10)
        if r.returncode != 0:
            if check:
                raise Failure(f"swaymsg {' '.join(args)} failed: {r.stderr.decode(errors='replace').strip()}")
            return None
        return json.loads(r.stdout or b"null")

    def tree_nodes(self):
        """Every window of the layout tree as (node, floating), parents before children."""
        found, todo = [], [(self.swaymsg("-t", "get_tree"), False)]
        while todo:
            node, floating = todo.pop()
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append((node, floating))
            todo.extend((n, floating) for n in node.get("nodes", []))
            todo.extend((n, True) for n in node.get("floating_nodes", []))
        return found

    def window(self, title):
        for node, floating in self.tree_nodes():
            if node.get("name") == title:
                return node, floating
        return None

    # ---- keys and the clipboard ----------------------------------------------

    def wtype(self, *args):
        subprocess.run([tool("wtype"), *args], env=self.env(), check=True, timeout=20, capture_output=True)

    def copy(self, text):
        """Puts text on the clipboard; wl-copy serves it until another program takes the clipboard."""
        p = subprocess.Popen([tool("wl-copy"), "--foreground", "--type", "text/plain;charset=utf-8"],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             env=self.env(), preexec_fn=die_with_parent)
        p.stdin.write(text)
        p.stdin.close()
        self.procs.append(("wl-copy", p, os.devnull))
        wait_for("wl-copy to own the clipboard", lambda: self.paste() == text, 10)

    def paste(self):
        r = subprocess.run([tool("wl-paste"), "--no-newline"], env=self.env(), capture_output=True, timeout=10)
        return r.stdout if r.returncode == 0 else None
