#!/usr/bin/env python3
"""Reads the ghost update of a wheeled vehicle, written from the field list of the form: the shape's part
(as shapeBaseUpdate.py reads it), the vehicle's, then the wheels'.

Each input line: "<maxSteeringAngle> <wheel count> <compression point x y z> <hex bytes>". Prints one line
of "name=value" items: the shape's items, then jetting, controlled (1 ends the vehicle's part), steerYaw and
steerPitch (radians), move=pyaw,ppitch,proll,px,py,pz,freeLook,keyboard,triggers or move=null, pos (the
compressed position rebuilt), rot, linMom, angMom, atRest, energy (0..1), then wheels=0|1 with
wheelN=tire,spring,powered,steering or wheelN=none, wheelControlled, braking, spin=0|1 with
spinN=avel,Dy,Dx; then bits=<n>. Floats with %.9g.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, ".."))
from bitReader import BitReader  # noqa: E402
import shapeBaseUpdate  # noqa: E402

ID_FIRST = 3
POSITION_SCALE = 0.01
POINT_BITS = [16, 18, 20]


def signed_int(r, bits):
    negative = r.flag()
    magnitude = r.read(bits - 1)
    return -magnitude if negative else magnitude


def compressed_point(r, base):
    kind = r.read(2)
    if kind == 3:
        return [r.f32(), r.f32(), r.f32()]
    return [b + signed_int(r, POINT_BITS[kind]) * POSITION_SCALE for b in base]


def move(r):
    if not r.flag():
        return "null"
    angles = [r.read(16) if r.flag() else 0 for _ in range(3)]
    axes = [r.read(6) if r.flag() else 16 for _ in range(3)]
    free_look, keyboard = r.flag(), r.flag()
    triggers = "".join(str(r.read(1)) for _ in range(9)) if r.flag() else "000000000"
    return ",".join(str(v) for v in [*angles, *axes, int(free_look), int(keyboard), triggers])


def floats(values):
    return ",".join("%.9g" % v for v in values)


def vehicle(r, limit, base):
    out = ["jetting=%d" % r.flag()]
    controlled = r.flag()
    out.append("controlled=%d" % controlled)
    if controlled:
        return out
    for name in ("steerYaw", "steerPitch"):
        out.append("%s=%.9g" % (name, r.read(9) / 511.0 * 2 * limit - limit))
    out.append("move=" + move(r))
    if r.flag():
        out.append("pos=" + floats(compressed_point(r, base)))
        out.append("rot=" + floats([r.f32() for _ in range(4)]))
        out.append("linMom=" + floats([r.f32() for _ in range(3)]))
        out.append("angMom=" + floats([r.f32() for _ in range(3)]))
        out.append("atRest=%d" % r.flag())
    out.append("energy=%.9g" % (r.read(8) / 255.0))
    return out


def wheels(r, count):
    present = r.flag()
    out = ["wheels=%d" % present]
    if present:
        for i in range(count):
            if r.flag():
                tire, spring = r.read(10) + ID_FIRST, r.read(10) + ID_FIRST
                out.append("wheel%d=%d,%d,%d,%.9g" % (i, tire, spring, r.flag(), r.f32()))
            else:
                out.append("wheel%d=none" % i)
    controlled = r.flag()
    out.append("wheelControlled=%d" % controlled)
    if controlled:
        return out
    out.append("braking=%d" % r.flag())
    spin = r.flag()
    out.append("spin=%d" % spin)
    if spin:
        for i in range(count):
            out.append("spin%d=%s" % (i, floats([r.f32() for _ in range(3)])))
    return out


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        limit, count = float(words[0]), int(words[1])
        base = [float(w) for w in words[2:5]]
        r = BitReader(bytes.fromhex(words[5]))
        try:
            out = shapeBaseUpdate.decode(r) + vehicle(r, limit, base) + wheels(r, count)
            out.append("bits=%d" % r.pos)
            print(" ".join(out))
        except EOFError:
            print("cut short")


if __name__ == "__main__":
    main()
