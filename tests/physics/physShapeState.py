#!/usr/bin/python3
"""Reads physics shape updates as a peer would, with a bit reader and nothing of the engine's code.

An update: a flag, enabled; when set, a flag, awake; when that is clear, a flag, just fell asleep; the
state follows when the body is awake or just fell asleep: nineteen 32-bit floats, the position (x, y, z),
the rotation quaternion (x, y, z, w), the force, the moment, the linear and the angular velocity.

Each input line is the update's bytes in hexadecimal; each answer line is
  "<enabled> <awake> <fell asleep> <bits read> <floats ...>"
with "-" for a flag the update does not carry.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402


def read(data):
    r = BitReader(data)
    enabled, awake, asleep = r.flag(), "-", "-"
    values = []
    if enabled:
        awake = r.flag()
        if not awake:
            asleep = r.flag()
        if awake or asleep:
            values = [r.f32() for _ in range(19)]

    def text(flag):
        return flag if flag == "-" else str(int(flag))

    return " ".join([text(enabled), text(awake), text(asleep), str(r.pos)] + ["%.9g" % v for v in values])


for line in sys.stdin:
    line = line.strip()
    if line:
        print(read(bytes.fromhex(line)))
