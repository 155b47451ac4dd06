#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The kept history never loses a completed line.

    history_kill_test.py --driver PATH [--case kill|two] [--runs N]

kill: the window under a stream of calculations is killed with SIGKILL at a
random moment, before or after its kept lines are in or around the time of a
write, again and again on the same folder; every start must show every line that a write it reported
completed held, exactly, in order, and nothing torn (no warning).
two:  two windows at once on one folder, one of them killed at a random moment
or both ending normally; the next start shows every completed line of both,
each window's lines in the order it made them, all in time order.
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time

CAP = 10000


class Failure(Exception):
    pass


class Driver:
    """One history_driver process and what it printed."""

    def __init__(self, path, env, steps=None, seed=1, extra=(), prefix=()):
        # `prefix`: a command the driver runs under (another user's, say).
        args = [*prefix, path, "--seed", str(seed), *extra] + (["--steps", str(steps)] if steps is not None else [])
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.kept, self.written, self.warnings = [], [], []
        self.ready = threading.Event()
        self.done = False
        self.session = None
        self.last_write = None
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.proc.stdout:
            if not line.endswith("\n"):
                break  # cut off by the kill: never reported
            what, _, rest = line[:-1].partition("\t")
            fields = tuple(rest.split("\t", 4))
            if what == "session":
                self.session = rest
            elif what == "kept":
                self.kept.append(fields)
            elif what == "written":
                self.written.append(fields)
                self.last_write = time.monotonic()
            elif what == "warning":
                self.warnings.append(rest)
            elif what == "ready":
                self.ready.set()
            elif what == "done":
                self.done = True

    def wait_ready(self):
        if not self.ready.wait(30):
            raise Failure("the window did not read its kept history within 30 s")

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.finish()

    def finish(self, timeout=60):
        self.proc.wait(timeout)
        self.reader.join(10)
        if self.warnings:
            raise Failure("warned: " + " | ".join(self.warnings))


def check_kept(kept, expected, unseen):
    """`kept` must hold `expected` in order, and besides only lines of the windows in `unseen`
    (written, killed before they said so); at the cap the oldest may have left for those."""
    keys = {line[:2] for line in expected}
    extra = [line for line in kept if line[:2] not in keys]
    strangers = [line for line in extra if line[0] not in unseen]
    if strangers:
        raise Failure(f"{len(strangers)} lines nobody wrote, the first: {strangers[0]}")
    expected = expected[max(0, len(expected) + len(extra) - CAP):]
    order = [line for line in kept if line[:2] in keys]
    if order != expected:
        at = next((i for i, (a, b) in enumerate(zip(order, expected)) if a != b), min(len(order), len(expected)))
        raise Failure(f"the kept lines differ from the completed ones at line {at} of {len(expected)}: "
                      f"{order[at:at + 1]} instead of {expected[at:at + 1]}")


def kill_case(driver, env, runs, rnd):
    expected = []
    unseen = set()  # windows that ran since the kept lines were last read
    for run in range(runs):
        d = Driver(driver, env, seed=run % 9 + 1)
        early = rnd.random() < 0.25
        if early:
            time.sleep(rnd.uniform(0, 0.15))
        else:
            d.wait_ready()
            check_kept(d.kept, expected, unseen)
            expected, unseen = d.kept[-CAP:], set()
            if rnd.random() < 0.5:
                time.sleep(rnd.uniform(0, 1.0))
            else:
                # Into the next write: under a stream of keys the store writes 0.8 s after the first
                # change it has not written, then reads, merges and writes.
                while d.last_write is None and d.proc.poll() is None:
                    time.sleep(0.001)
                time.sleep(max(0.0, d.last_write + rnd.uniform(0.79, 0.84) - time.monotonic()))
        d.kill()
        if d.ready.is_set() and early:
            check_kept(d.kept, expected, unseen)
            expected, unseen = d.kept[-CAP:], set()
        expected = (expected + d.written)[-CAP:]
        unseen.add(d.session)
    final = Driver(driver, env, steps=0)
    final.finish()
    check_kept(final.kept, expected, unseen)
    return f"{runs} kills, {len(final.kept)} lines kept"


def two_case(driver, env, rounds, rnd):
    expected = {}
    for r in range(rounds):
        a = Driver(driver, env, steps=150, seed=2 * r + 1)
        b = Driver(driver, env, steps=150, seed=2 * r + 2)
        victim = rnd.choice([a, b, None])
        if victim:
            victim.wait_ready()
            time.sleep(rnd.uniform(0, 0.4))
            victim.kill()
        for d in (a, b):
            if d is not victim:
                d.finish()
                if not d.done:
                    raise Failure("a window did not finish its calculations")
            for line in d.written:
                expected[line[:2]] = line
        nxt = Driver(driver, env, steps=0)
        nxt.finish()
        kept = {line[:2]: line for line in nxt.kept}
        lost = [k for k in expected if k not in kept]
        if lost:
            raise Failure(f"round {r}: {len(lost)} completed lines lost, the first {expected[lost[0]]}")
        changed = [k for k in expected if kept[k] != expected[k]]
        if changed:
            raise Failure(f"round {r}: a line changed: {expected[changed[0]]} -> {kept[changed[0]]}")
        times = [int(line[2]) for line in nxt.kept]
        if times != sorted(times):
            raise Failure(f"round {r}: the lines are not in the order they were made")
        for session in {line[0] for line in nxt.kept}:
            serials = [int(line[1]) for line in nxt.kept if line[0] == session]
            if serials != sorted(serials):
                raise Failure(f"round {r}: the lines of window {session} are out of their order")
    return f"{rounds} rounds, {len(expected)} lines of both windows kept"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", required=True)
    ap.add_argument("--case", choices=("kill", "two"), default="kill")
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--seed", type=int, default=None)
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rnd = random.Random(seed)
    with tempfile.TemporaryDirectory(prefix="tivaro-history-") as tmp:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tmp, HOME=tmp,
                   XDG_DATA_HOME=os.path.join(tmp, "data"), XDG_CONFIG_HOME=os.path.join(tmp, "config"))
        try:
            if args.case == "kill":
                print("PASS:", kill_case(args.driver, env, args.runs, rnd))
            else:
                print("PASS:", two_case(args.driver, env, max(args.runs // 20, 4), rnd))
        except Failure as e:
            print(f"FAIL (seed {seed}): {e}")
            sys.exit(1)


if __name__ == "__main__":
    main()
