#!/usr/bin/python3
"""Reads a character's ghost update, written from its field list: the shape object's part (read by
shapeBaseUpdate.py), then the character's sections. Each input line is "<maxLookAngle> <hex>" (the
compression point is the origin), or "control <hex>" for the character's control data (the shape's
energy and recharge rate first); each answer is one line of name=value items, then "bits=<n>".
Angles and fractions are computed in single precision as the reader on the client does."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402
from shapeBaseUpdate import decode as shape_part  # noqa: E402

F = np.float32
POINT_BITS = (16, 18, 20)
POSITION_PRECISION = F(0.01)
GHOST_ID_BITS = 12


def g(x):
    return "%.9g" % x


def unit(r, bits):
    return F(F(r.read(bits)) / F((1 << bits) - 1))


def signed(r, bits):
    return F(F(F(2.0) * F(r.read(bits))) / F((1 << bits) - 1) - F(1.0))


def signed_int(r, bits):
    negative = r.flag()
    magnitude = r.read(bits - 1)
    return -magnitude if negative else magnitude


def compressed_point(r):
    kind = r.read(2)
    if kind == 3:
        return [F(r.f32()) for _ in range(3)]
    return [F(F(signed_int(r, POINT_BITS[kind])) * POSITION_PRECISION) for _ in range(3)]


def velocity(r):
    phi = F(signed(r, 11) * F(np.pi))
    theta = F(signed(r, 10) * F(np.pi / 2))
    speed = F(F(r.read(13)) / F(32.0))
    d = (np.sin(phi) * np.cos(theta), np.cos(phi) * np.cos(theta), np.sin(theta))
    return ",".join(g(F(c) * speed) for c in d)


def move(r):
    """A move packed against the null move: rotations, axes, flags and triggers."""
    if not r.flag():
        return "null"
    fields = []
    for default, bits in ((0, 16), (0, 16), (0, 16), (16, 6), (16, 6), (16, 6)):
        fields.append(r.read(bits) if r.flag() else default)
    fields.append(r.read(1))  # free look
    fields.append(r.read(1))  # keyboard and mouse
    fields.append(r.read(9) if r.flag() else 0)
    return ",".join(str(f) for f in fields)


def decode(r, max_look):
    out = ["shape=" + ";".join(shape_part(r))]
    out.append("tranquilizer=" + g(signed(r, 6)))
    out.append("cover=%d,%d,%d" % (r.flag(), r.flag(), r.read(2)))
    out.append("impact=" + (str(r.read(3)) if r.flag() else "none"))
    if r.flag():
        action, hold, at_end, first_person = r.read(10), r.flag(), r.flag(), r.flag()
        pos = "-"
        if not at_end and r.flag():
            pos = g(signed(r, 6))
        out.append("action=%d,%d,%d,%d,%s" % (action, hold, at_end, first_person, pos))
    else:
        out.append("action=none")
    if r.flag():
        out.append("arm=%d,%d,%s" % (r.read(10), r.flag(), g(unit(r, 6))))
    else:
        out.append("arm=none")
    if r.flag():
        out.append("controlled")
        return out
    if r.flag():
        out.append("falling=%d" % r.flag())
        out.append("state=%d" % r.read(3))
        out.append("recover=" + (str(r.read(7)) if r.flag() else "none"))
        out.append("pos=" + ",".join(g(c) for c in compressed_point(r)))
        out.append("vel=" + (velocity(r) if r.flag() else "none"))
        out.append("yaw=" + g(F(unit(r, 7) * F(2 * np.pi))))
        out.append("pitch=" + g(F(signed(r, 6) * max_look)))
        out.append("headYaw=" + g(F(signed(r, 6) * max_look)))
        out.append("move=" + move(r))
        out.append("warp=%d" % r.flag())
    else:
        out.append("nomove")
    out.append("energy=" + g(unit(r, 5)))
    return out


def control(r):
    out = ["energy=%s,%s" % (g(r.f32()), g(r.f32()))]
    out.append("state=%d" % r.read(3))
    out.append("recover=" + (str(r.read(7)) if r.flag() else "none"))
    out.append("jumpDelay=" + (str(r.read(7)) if r.flag() else "none"))
    if r.flag():
        out.append("pos=" + ",".join(g(r.f32()) for _ in range(3)))
        out.append("vel=" + ",".join(g(r.f32()) for _ in range(3)))
        out.append("jumpContact=%d" % r.read(4))
    else:
        out.append("mounted")
    out.append("head=%s,%s" % (g(r.f32()), g(r.f32())))
    out.append("yaw=" + g(r.f32()))
    if r.flag():
        # The control object's own control data follows its ghost index (read here as a character's).
        out.append("controlObject=%d" % r.read(GHOST_ID_BITS))
        out += ["inner." + item for item in control(r)]
    else:
        out.append("controlObject=none")
    return out


if __name__ == "__main__":
    for line in sys.stdin:
        words = line.split()
        if len(words) != 2:
            continue
        r = BitReader(bytes.fromhex(words[1]))
        out = control(r) if words[0] == "control" else decode(r, F(float(words[0])))
        out.append("bits=%d" % r.pos)
        print(" ".join(out))
