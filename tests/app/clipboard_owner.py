#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds the X clipboard and hands its text over in one of the ways the tests need.

  clipboard_owner.py answer TEXT    answers at once
  clipboard_owner.py incr TEXT      answers in INCR chunks of two bytes
  clipboard_owner.py big            answers 1 MiB of nines in INCR chunks of 128 KiB
  clipboard_owner.py never          takes every request and never answers
  clipboard_owner.py trickle        starts an INCR transfer and sends one byte every 4 s
  clipboard_owner.py integer TEXT   answers TEXT's bytes as an INTEGER property of 32-bit items
  clipboard_owner.py foreign TEXT   never answers, but puts TEXT into the requestor's property and
                                    sends it a SelectionNotify for PRIMARY, as another client might

TEXT may be given as N+TEXT: N blanks, then TEXT.

Prints "ready" once it owns the clipboard; ends when its stdin closes or on SIGTERM.
"""
import select
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

TRICKLE_PERIOD = 4.0


def main():
    mode = sys.argv[1]
    text = b"9" * (1 << 20) if mode == "big" else sys.argv[2].encode()
    blanks, plus, rest = text.partition(b"+")
    if plus and blanks.isdigit():
        text = b" " * int(blanks) + rest
    d = display.Display()
    w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    atom = {n: d.intern_atom(n) for n in ("CLIPBOARD", "UTF8_STRING", "TARGETS", "INCR", "PRIMARY")}
    w.set_selection_owner(atom["CLIPBOARD"], X.CurrentTime)
    d.sync()
    if d.get_selection_owner(atom["CLIPBOARD"]) != w:
        print("could not own the clipboard", flush=True)
        return 1
    print("ready", flush=True)
    pending = []  # INCR transfers: [requestor, property, type, bytes left, chunk, next send time or None]

    def notify(req, prop, selection=None):
        req.requestor.send_event(event.SelectionNotify(time=req.time, requestor=req.requestor,
                                                       selection=selection or req.selection, target=req.target,
                                                       property=prop))

    while True:
        now = time.monotonic()
        waits = [t[5] - now for t in pending if t[5] is not None]
        if d.pending_events():
            waits.append(0)  # read already, while a request went out
        ready = select.select([d.fileno(), sys.stdin], [], [], max(0, min(waits)) if waits else None)[0]
        if sys.stdin in ready and not sys.stdin.read(1):
            return 0
        for t in [t for t in pending if t[5] is not None and t[5] <= time.monotonic()]:
            chunk, t[3] = t[3][:t[4]], t[3][t[4]:]
            t[0].change_property(t[1], t[2], 8, chunk)
            t[5] = None  # the next goes once the requestor deleted this one
            if not chunk:
                pending.remove(t)
        d.flush()
        while d.pending_events():
            e = d.next_event()
            if e.type == X.SelectionRequest:
                if mode == "never":
                    continue
                if e.target == atom["TARGETS"]:
                    e.requestor.change_property(e.property, Xatom.ATOM, 32, [atom["TARGETS"], atom["UTF8_STRING"]])
                    notify(e, e.property)
                elif e.target != atom["UTF8_STRING"]:
                    notify(e, X.NONE)
                elif mode == "answer":
                    e.requestor.change_property(e.property, atom["UTF8_STRING"], 8, text)
                    notify(e, e.property)
                elif mode == "integer":
                    items = [int.from_bytes(text[i:i + 4].ljust(4, b"\0"), sys.byteorder) for i in range(0, len(text), 4)]
                    e.requestor.change_property(e.property, Xatom.INTEGER, 32, items)
                    notify(e, e.property)
                elif mode == "foreign":
                    e.requestor.change_property(e.property, atom["UTF8_STRING"], 8, text)
                    notify(e, e.property, atom["PRIMARY"])
                else:
                    e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
                    e.requestor.change_property(e.property, atom["INCR"], 32, [len(text)])
                    notify(e, e.property)
                    step, size = {"trickle": (TRICKLE_PERIOD, 1), "big": (0, 1 << 17)}.get(mode, (0, 2))
                    pending.append([e.requestor, e.property, atom["UTF8_STRING"], text, size, None, step])
            elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
                for t in pending:
                    if t[0] == e.window and t[1] == e.atom and t[5] is None:
                        t[5] = time.monotonic() + t[6]
        d.flush()


if __name__ == "__main__":
    sys.exit(main())
