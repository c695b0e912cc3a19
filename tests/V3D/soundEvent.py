#!/usr/bin/env python3
"""Reads a positioned sound event as a server packs it, written from its field table, and quantises a
rotation the way its writer must, in single precision (numpy float32, casts truncating toward zero).

Each input line is one request:
  event <hex> <x> <y> <z> <w>
      the event's bits and the normalised rotation it was made with. Prints "profile <id>", then
      "rotation <ix> <iy> <iz> <negative w>" as read and "expected <ix> <iy> <iz> <negative w>" as the
      rotation quantises, or "rotation none"; then "position type <t>".
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402

F = np.float32


def signed8(value):
    """A signed float in [-1, 1] as 8 bits: (v + 1) / 2 of the 255 steps."""
    return int(np.trunc(F(F(F(F(value) + F(1)) * F(0.5)) * F(255))))


def main():
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        r = BitReader(bytes.fromhex(parts[1]))
        x, y, z, w = (float(v) for v in parts[2:6])
        print("profile %d" % (r.read(10) + 3))
        if r.flag():
            print("rotation %d %d %d %d" % (r.read(8), r.read(8), r.read(8), r.read(1)))
            print("expected %d %d %d %d" % (signed8(x), signed8(y), signed8(z), 1 if w < 0 else 0))
        else:
            print("rotation none")
        print("position type %d" % r.read(2))
        print("end")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
