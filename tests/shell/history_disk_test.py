#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A kept history that cannot be written: one warning, and the calculator goes on.

    history_disk_test.py --driver PATH

Runs as an unprivileged user, so that permissions apply: started as root it
becomes nobody first (setpriv). It then enters a user and mount namespace of
its own (unshare -rm), where it may mount small file systems without any
privilege on the machine: a full tmpfs, one remounted read-only, and no home at
all. In a chroot, where no user namespace can be made, it enters a mount
namespace as root instead (through sudo for a normal user) and runs the
program as the user (nobody when started as root). In each the window calculates through many writes; it must warn exactly
once, finish its calculations, and leave a history that was there untouched.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from history_kill_test import Driver, Failure

NOBODY = 65534


# The command the program runs under inside a mount namespace made as root:
# the user's, so that permissions apply.
AS_USER = []


def as_user(uid, gid):
    return [shutil.which("setpriv"), f"--reuid={uid}", f"--regid={gid}", "--clear-groups"]


def enter_namespace(argv):
    """Runs this script again, unprivileged, in namespaces of its own."""
    prefix = as_user(NOBODY, NOBODY) if os.geteuid() == 0 else []
    unshare = shutil.which("unshare")
    # Debian's interpreter: one under root's home is out of nobody's reach.
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    me = [python, os.path.abspath(__file__), "--inside", *argv]
    if subprocess.run(prefix + [unshare, "-rm", "true"], capture_output=True).returncode == 0:
        cmd = prefix + [unshare, "-rm", "--"] + me
    else:
        uid, gid = (NOBODY, NOBODY) if os.geteuid() == 0 else (os.getuid(), os.getgid())
        sudo = [] if os.geteuid() == 0 else [shutil.which("sudo"), "-n"]
        # A chroot's root is no mount point whose propagation could change:
        # the test's own folder is made private instead (main()).
        cmd = sudo + [unshare, "-m", "--propagation", "unchanged", "--"] + me + [f"--as={uid}:{gid}"]
    sys.exit(subprocess.run(cmd).returncode)


def mount_tmpfs(path, *options):
    os.makedirs(path, exist_ok=True)
    mode = "mode=0777" if AS_USER else "mode=0755"
    subprocess.run(["mount", "-t", "tmpfs", "-o", ",".join((mode,) + options), "tmpfs", path], check=True)


def base_env(tmp, data):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME",
                                                           "XDG_CONFIG_HOME", "HOME")}
    env.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tmp)
    if data is not None:
        env.update(HOME=tmp, XDG_DATA_HOME=data, XDG_CONFIG_HOME=os.path.join(tmp, "config"))
    elif AS_USER:
        env.update(HOME="/nonexistent")  # a user's own home would be there
    return env


def run(driver, env, steps):
    d = Driver(driver, env, steps=steps, prefix=AS_USER)
    d.proc.wait(60)
    d.reader.join(10)
    return d


def check_one_warning(d, where):
    if not d.done or d.proc.returncode != 0:
        raise Failure(f"{where}: the window did not finish its calculations (exit {d.proc.returncode})")
    if len(d.warnings) != 1:
        raise Failure(f"{where}: {len(d.warnings)} warnings instead of one: {d.warnings}")
    if "nicht gespeichert" not in d.warnings[0]:
        raise Failure(f"{where}: the warning does not say the history is not kept: {d.warnings[0]}")


def kept_before(driver, env):
    """A first session that can write: its lines and the file's bytes."""
    first = run(driver, env, 20)
    if first.warnings or not first.written:
        raise Failure(f"the first session did not keep its lines: {first.warnings}")
    path = os.path.join(env["XDG_DATA_HOME"], "tivaro", "history")
    with open(path, "rb") as f:
        return first.written, f.read(), path


def check_untouched(driver, env, lines, data, path, where):
    with open(path, "rb") as f:
        if f.read() != data:
            raise Failure(f"{where}: the kept history changed")
    again = run(driver, env, 0)
    if again.kept != lines:
        raise Failure(f"{where}: the next start shows {len(again.kept)} lines, not the {len(lines)} kept")


def full_disk(driver, tmp):
    # One change, written in one small piece, and a stream of them.
    for steps in (1, 400):
        fill_and_write(driver, tmp, steps)


def fill_and_write(driver, tmp, steps):
    data = os.path.join(tmp, f"full{steps}")
    mount_tmpfs(data, "size=256k")
    env = base_env(tmp, data)
    lines, before, path = kept_before(driver, env)
    fd = os.open(os.path.join(data, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
    try:
        while os.write(fd, b"\0" * 4096) > 0:
            pass
    except OSError:
        pass
    os.close(fd)
    check_one_warning(run(driver, env, steps), f"full disk, {steps} steps")
    check_untouched(driver, env, lines, before, path, f"full disk, {steps} steps")


def read_only(driver, tmp):
    data = os.path.join(tmp, "ro")
    mount_tmpfs(data, "size=1m")
    env = base_env(tmp, data)
    lines, before, path = kept_before(driver, env)
    subprocess.run(["mount", "--bind", "-o", "ro", data, data], check=True)
    d = run(driver, env, 400)
    check_one_warning(d, "read-only folder")
    if d.kept != lines:
        raise Failure("read-only folder: the kept lines were not read")
    check_untouched(driver, env, lines, before, path, "read-only folder")


def no_home(driver, tmp):
    check_one_warning(run(driver, base_env(tmp, None), 400), "no home")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", required=True)
    ap.add_argument("--inside", action="store_true")
    ap.add_argument("--as", dest="as_ids")
    args, rest = ap.parse_known_args()
    if not args.inside:
        enter_namespace(sys.argv[1:])
    tmp = tempfile.mkdtemp(prefix="tivaro-disk-")
    if args.as_ids:
        uid, gid = args.as_ids.split(":")
        AS_USER.extend(as_user(uid, gid))
        os.chmod(tmp, 0o777)
        subprocess.run(["mount", "--bind", tmp, tmp], check=True)
        subprocess.run(["mount", "--make-rprivate", tmp], check=True)
    failed = False
    for case in (full_disk, read_only, no_home):
        try:
            case(args.driver, tmp)
            print(f"PASS: {case.__name__}")
        except (Failure, OSError, subprocess.SubprocessError) as e:
            print(f"FAIL: {case.__name__}: {e}")
            failed = True
    for mount in ("full1", "full400", "ro"):
        subprocess.run(["umount", "-R", "-l", os.path.join(tmp, mount)], capture_output=True)
    if args.as_ids:
        subprocess.run(["umount", "-l", tmp], capture_output=True)
    shutil.rmtree(tmp, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
