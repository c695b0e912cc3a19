#!/usr/bin/python3
"""Reads the free camera's ghost update and control data, written from their field lists. Each input line
is "update <hex>" or "control <hex>"; each answer is one line of name=value items, then "bits=<n>".
An update starts with the shape object's part (read by shapeBaseUpdate.py); control data with the shape's
energy and recharge rate. Velocities read as "x,y,z" from their direction and 13-bit speed."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402
from shapeBaseUpdate import decode as shape_part  # noqa: E402

MODES = ["Stationary", "FreeRotate", "Fly", "OrbitObject", "OrbitPoint", "TrackObject", "Overhead", "EditOrbit"]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def g(x):
    return "%.9g" % x


def point(r):
    return ",".join(g(r.f32()) for _ in range(3))


def signed_float(r, bits):
    return f32(f32(2.0 * r.read(bits)) / f32((1 << bits) - 1) - 1.0)


def velocity(r):
    phi = f32(signed_float(r, 11) * f32(math.pi))
    theta = f32(signed_float(r, 10) * f32(math.pi / 2))
    speed = f32(r.read(13) / 32.0)
    d = (math.sin(phi) * math.cos(theta), math.cos(phi) * math.cos(theta), math.sin(theta))
    return ",".join("%.6g" % (c * speed) for c in d) + " speed=" + g(speed)


def update(r):
    out = ["shape=" + ";".join(shape_part(r))]
    if r.flag():
        out.append("locked=%d" % r.flag())
        out.append("offset=" + point(r))
    if r.flag():
        names = ("angularForce", "angularDrag", "mass", "drag", "force", "speedMultiplier", "brakeMultiplier")
        out += ["%s=%s" % (n, g(r.f32())) for n in names]
    if r.flag():
        out.append("editPoint=" + point(r))
        out.append("editDist=" + g(r.f32()))
    if r.flag():
        out.append("controlling")
        return out
    if not r.flag():
        out.append("nomove")
        return out
    out.append("pos=" + point(r))
    out.append("rot=%s,%s" % (g(r.f32()), g(r.f32())))
    out.append("vel=" + (velocity(r) if r.flag() else "none"))
    out.append("angvel=" + (velocity(r) if r.flag() else "none"))
    return out


def signed_int(r, bits):
    negative = r.flag()
    magnitude = r.read(bits - 1)
    return -magnitude if negative else magnitude


def control(r):
    out = ["energy=%s,%s" % (g(r.f32()), g(r.f32()))]
    pos = [r.f32() for _ in range(3)]
    out.append("pos=" + ",".join(g(c) for c in pos))
    out.append("rot=%s,%s" % (g(r.f32()), g(r.f32())))
    mode = MODES[r.read(3)]
    out.append("mode=" + mode)
    if mode in ("OrbitObject", "OrbitPoint"):
        out.append("dist=" + ",".join(g(r.f32()) for _ in range(3)))
        if mode == "OrbitObject":
            out.append("observing=%d" % r.flag())
            out.append("ghost=%d" % r.read(12))
        else:
            kind = r.read(2)
            if kind == 3:
                out.append("orbitPos=" + point(r))
            else:
                bits = (16, 18, 20)[kind]
                delta = [signed_int(r, bits) for _ in range(3)]
                out.append("orbitPos=" + ",".join("%.6g" % f32(pos[i] + f32(delta[i] * f32(0.01))) for i in range(3)))
    elif mode == "TrackObject":
        out.append("ghost=%d" % r.read(12))
    out.append("vel=" + (point(r) if r.flag() else "none"))
    out.append("angvel=" + (point(r) if r.flag() else "none"))
    out.append("validEdit=%d" % r.flag())
    if mode == "EditOrbit":
        out.append("editPoint=" + point(r))
        out.append("editDist=" + g(r.f32()))
    return out


def main():
    for line in sys.stdin:
        words = line.split()
        if len(words) != 2:
            continue
        r = BitReader(bytes.fromhex(words[1]))
        out = update(r) if words[0] == "update" else control(r)
        out.append("bits=%d" % r.pos)
        print(" ".join(out))


if __name__ == "__main__":
    main()
