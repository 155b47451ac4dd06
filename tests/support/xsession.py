# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X session for the real-window tests: an X server, openbox, and the programs run on it.

Each test subclasses XSession for what it does on the screen. The servers pick
their own display number, so the tests may run side by side; every process
started here ends with the test, even when the test is killed.
"""
import ctypes
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

try:
    from Xlib import X, display as xdisplay
except ImportError:
    print("FAIL: python3-xlib is not installed (scripts/deps.sh installs it)")
    sys.exit(1)

# Set by the desktop the tests are started from; a program on the test's server must not see them.
FOREIGN_ENV = ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER")


class Failure(Exception):
    pass


def die_with_parent():
    # The servers must not outlive the test, even when it is killed.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def wait_for(what, predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.05)
    raise Failure(f"timed out after {timeout} s waiting for {what}")


def tool(name):
    path = shutil.which(name)
    if not path:
        raise Failure(f"{name} is not installed (scripts/deps.sh installs it)")
    return path


def server_pids(number):
    """The process behind each local socket of display `number` that accepts a connection.

    xcb tries the abstract socket first, python-xlib the socket file: both must
    lead to the server the test started. An abstract name is shared by every
    root on the machine, so a server of a chroot's host can hold it.
    """
    pids = []
    for address in ("\0/tmp/.X11-unix/X%d" % number, "/tmp/.X11-unix/X%d" % number):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(address)
            pid, _, _ = struct.unpack("3i", s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i")))
            pids.append(pid)
        except OSError:
            pass
        finally:
            s.close()
    return pids


def owns_display(number, pid):
    pids = server_pids(number)
    return bool(pids) and all(p == pid for p in pids)


class Processes:
    """The programs a session starts, each writing to a log of its own; stop() ends them all."""

    def __init__(self, prefix):
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        self.procs = []  # (name, Popen, log path)

    def spawn(self, name, argv, env=None, **kw):
        log = os.path.join(self.tmp, name + ".log")
        with open(log, "wb") as out:
            p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=env,
                                 preexec_fn=die_with_parent, **kw)
        self.procs.append((name, p, log))
        return p

    def stop(self):
        for _, p, _ in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def process_logs(self, lines=25, skip=()):
        """The last lines each process wrote, one block a process, but for those named in skip."""
        out = []
        for name, _, log in self.procs:
            if name in skip or log == os.devnull:
                continue
            with open(log, errors="replace") as f:
                text = f.read().strip()
            if text:
                out.append(f"--- {name} output (last lines) ---\n" + "\n".join(text.splitlines()[-lines:]))
        return out


class XSession(Processes):
    def __init__(self, prefix, drop_env=(), set_env=None):
        """drop_env: more variables the programs must not inherit; set_env: variables they get."""
        super().__init__(prefix)
        self.display = None
        self.x = None
        self.drop_env = FOREIGN_ENV + tuple(drop_env)
        self.set_env = dict(set_env or {})
        self.server_log = None  # Xorg writes one of its own
        self.server_log_noise = ()

    # ---- processes ---------------------------------------------------------

    def env(self):
        e = dict(os.environ)
        for k in self.drop_env:
            e.pop(k, None)
        # The kept history and the settings in the test's own folders, never the user's.
        e.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.tmp, HOME=self.tmp,
                 XDG_DATA_HOME=os.path.join(self.tmp, "data"), XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                 LANG="C.UTF-8", LC_ALL="C.UTF-8")
        e.update(self.set_env)
        return e

    def logs(self, lines=25):
        """The last lines each process wrote, and the errors in Xorg's own log."""
        own_log = self.server_log and os.path.exists(self.server_log)
        out = self.process_logs(lines, skip=("xorg",) if own_log else ())  # Xorg's own log follows
        if own_log:
            with open(self.server_log, errors="replace") as f:
                errors = [l for l in f.read().splitlines()
                          if "(EE)" in l and not any(n in l for n in self.server_log_noise)]
            if errors:
                out.append("--- Xorg errors ---\n" + "\n".join(errors[-15:]))
        return "\n".join(out)

    # ---- the X server and the window manager -------------------------------

    def start_xvfb(self, screen, *args):
        """Xvfb with one screen of that size ("WxHxDEPTH"); args go to Xvfb as they are."""
        self._start_server("xvfb", "Xvfb", [tool("Xvfb"), "-screen", "0", screen, *args, "-nolisten", "tcp"])

    def start_xorg(self, config, log_noise=()):
        """Xorg with that configuration; log_noise: parts of error lines in its log that are expected."""
        conf = os.path.join(self.tmp, "xorg.conf")
        with open(conf, "w") as f:
            f.write(config)
        self.server_log = os.path.join(self.tmp, "xorg.server.log")
        self.server_log_noise = tuple(log_noise)
        self._start_server("xorg", "Xorg", [
            tool("Xorg"), "-config", conf, "-noreset", "-nolisten", "tcp", "-sharevts", "-novtswitch", "-logfile",
            self.server_log
        ], " (it needs root or a console; see the Xorg log below)")

    def _start_server(self, name, shown, argv, hint=""):
        r, w = os.pipe()
        # -displayfd: the server takes the first free display number itself.
        p = self.spawn(name, [argv[0], "-displayfd", str(w), *argv[1:]], pass_fds=(w,))
        os.close(w)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or p.poll() is not None or not select.select([r], [], [], left)[0]:
                os.close(r)
                raise Failure(f"{shown} did not start{hint}")
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip().isdigit():
            raise Failure(f"{shown} did not report its display number")
        self.display = ":" + number.strip().decode()
        if not owns_display(int(number), p.pid):
            raise Failure(f"{self.display} is not the {shown} started here: its sockets lead to processes "
                          f"{server_pids(int(number))}, not {p.pid}")
        self.x = wait_for("a connection to " + self.display, self.connect, 10)

    def connect(self):
        try:
            return xdisplay.Display(self.display)
        except Exception:
            return None

    def windows(self):
        """Every window below the root, parents before children; one that vanishes meanwhile is passed over."""
        found, todo = [], [self.x.screen().root]
        while todo:
            try:
                children = todo.pop().query_tree().children
            except Exception:
                continue
            found.extend(children)
            todo.extend(children)
        return found

    def start_openbox(self):
        self.spawn("openbox", [tool("openbox"), "--sm-disable"], env=self.env())
        wm_check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        root = self.x.screen().root
        wait_for("openbox", lambda: root.get_full_property(wm_check, X.AnyPropertyType), 15)
        wait_for_wm(self.x, 30)


def wait_for_wm(x, timeout):
    """Waits until the window manager frames a window of its own.

    openbox names itself before its event loop runs; a window mapped in between
    may be left unmanaged and unmapped. The probe is asked for again now and
    then, in case the manager missed the first request.
    """
    root = x.screen().root
    probe = root.create_window(0, 0, 16, 16, 0, x.screen().root_depth)
    asked = [0.0]

    def framed():
        if probe.query_tree().parent != root:
            return True
        if time.monotonic() - asked[0] > 0.5:
            probe.unmap()
            probe.map()
            x.flush()
            asked[0] = time.monotonic()
        return False

    wait_for("the window manager to manage a window", framed, timeout)
    probe.destroy()
    x.sync()


if __name__ == "__main__":
    # For the shell scripts: --owns NUMBER PID exits 0 when display NUMBER is that
    # server's; --wm-ready NUMBER once a window manager manages windows there.
    if len(sys.argv) == 4 and sys.argv[1] == "--owns":
        sys.exit(0 if owns_display(int(sys.argv[2]), int(sys.argv[3])) else 1)
    if len(sys.argv) == 3 and sys.argv[1] == "--wm-ready":
        try:
            wait_for_wm(xdisplay.Display(":" + sys.argv[2]), 30)
        except Exception as e:  # no connection, or the manager never came
            print(f"FAIL: {e}")
            sys.exit(1)
        sys.exit(0)
    print("usage: xsession.py --owns NUMBER PID | --wm-ready NUMBER", file=sys.stderr)
    sys.exit(2)
