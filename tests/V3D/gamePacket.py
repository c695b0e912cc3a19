#!/usr/bin/env python3
"""Reads the game data of game connection packets, written from the field tables: the connection header
and rate fields are skipped, then each field is printed on a line of its own.

Each input line is one request:
  server <hex> <control state floats>
      a packet from a server. Prints "ack <n>", "flash <raw>" and "whiteout <raw>" (the 7-bit values) when
      present, "control full <index> <floats...>" or "control position <x> <y> <z>" or "control none",
      "camera <index> <floats...>" when present, "firstperson <0|1>" and "fov <n>" when present. The
      control and camera objects' state is that many F32 values.
  client <hex>
      a packet from a client. Prints "moves <first index> <count>", then "blend <0|1>", "fullupdate <0|1>",
      "firstperson <0|1>" and "fov <n>" when present.
  quantise <value>
      the 7-bit unit float of a value, as the writer truncates it in single precision: "<raw>"
Reading past the end prints "cut short".
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402


def skip_header(r):
    assert r.read(1) == 1, "not a connected packet"
    r.read(1)            # connect sequence bit
    r.read(9)            # sequence
    r.read(9)            # highest acknowledged
    r.read(2)            # packet type
    count = r.read(3)    # acknowledgement bytes
    r.read(8 * count)
    for _ in range(2):   # current and largest rate
        if r.flag():
            r.read(10)
            r.read(10)


def f32s(r, count):
    return ["%.9g" % r.f32() for _ in range(count)]


def read_move(r, first):
    """One delta-packed move: flags for what changed, then the changed fields; then its 16-bit checksum."""
    if first and not r.flag():
        r.read(16)
        return
    for _ in range(3):
        if r.flag():
            r.read(16)
    for _ in range(3):
        if r.flag():
            r.read(6)
    r.flag()             # free look
    r.flag()             # keyboard and mouse
    if r.flag():
        r.read(9)
    r.read(16)


def server(r, state_floats):
    out = ["ack %d" % r.read(32)]
    if r.flag():
        if r.flag():
            out.append("flash %d" % r.read(7))
        if r.flag():
            out.append("whiteout %d" % r.read(7))
    if r.flag():
        if r.flag():
            index = r.read(12)
            out.append(" ".join(["control full %d" % index] + f32s(r, state_floats)))
        else:
            out.append(" ".join(["control position"] + f32s(r, 3)))
    else:
        out.append("control none")
    if r.flag():
        index = r.read(12)
        out.append(" ".join(["camera %d" % index] + f32s(r, state_floats)))
    if r.flag():
        out.append("firstperson %d" % r.read(1))
    if r.flag():
        out.append("fov %d" % r.read(8))
    return out


def client(r):
    first = r.read(32)
    count = r.read(5)
    out = ["moves %d %d" % (first, count)]
    for i in range(count):
        read_move(r, i == 0)
    out.append("blend %d" % r.read(1))
    out.append("fullupdate %d" % r.read(1))
    if r.flag():
        out.append("firstperson %d" % r.read(1))
    if r.flag():
        out.append("fov %d" % r.read(8))
    return out


def main():
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "quantise":
            value = np.float32(float(parts[1]))
            print(int(np.trunc(np.float32(value * np.float32(127)))))
            continue
        r = BitReader(bytes.fromhex(parts[1]))
        try:
            skip_header(r)
            out = server(r, int(parts[2])) if parts[0] == "server" else client(r)
        except EOFError:
            out = ["cut short"]
        print("\n".join(out))
        print("end")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
