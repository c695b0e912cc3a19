#!/usr/bin/env python3
"""Reads the two network forms of items, written from their field lists.

Each input line is "data <hex>" (a packed item datablock) or "update <hex>" (an item's ghost update). The
answer is one line of "name=value" items: for a datablock the shape datablock's fields, then the item's;
for an update the shape object's groups, then the item's. Floats print with %.9g; "bits=<n>" ends the line.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from bitReader import BitReader  # noqa: E402
import shapeBaseData  # noqa: E402
import shapeBaseUpdate  # noqa: E402


def unit(r, bits):
    return r.read(bits) / float((1 << bits) - 1)


def point(r):
    return "%.9g,%.9g,%.9g" % (r.f32(), r.f32(), r.f32())


def item_data(r):
    out = shapeBaseData.decode(r).split(" ")[:-1]  # without its bit count
    out.append("friction=%.9g" % r.f32())
    out.append("elasticity=%.9g" % r.f32())
    out.append("sticky=%d" % r.flag())
    out.append("gravityMod=%.9g" % (r.f32() if r.flag() else 1.0))
    out.append("maxVelocity=%.9g" % (r.f32() if r.flag() else -1.0))
    if r.flag():
        out.append("lightType=%d" % r.read(2))
        out.append("lightColor=%.3f,%.3f,%.3f,%.3f" % tuple(unit(r, 7) for _ in range(4)))
        out.append("lightTime=%d" % r.read(32))
        out.append("lightRadius=%.9g" % r.f32())
        out.append("lightOnlyStatic=%d" % r.flag())
    else:
        out.append("lightType=0")
    return out


def item_update(r):
    out = shapeBaseUpdate.decode(r)
    if r.flag():
        out.append("flags=%d%d%d%d" % (r.flag(), r.flag(), r.flag(), r.flag()))  # rotate rotate2 static collideable
        out.append("scale=" + (point(r) if r.flag() else "1,1,1"))
    if r.flag():
        out.append("collisionGhost=%d" % r.read(12))
    if r.flag():
        down = r.flag()
        out.append("yaw=%s%.9g" % ("-" if down else "+", r.f32()))
    if r.flag():
        out.append("position=" + point(r))
        rest = r.flag()
        out.append("atRest=%d" % rest)
        if not rest:
            out.append("velocity=" + point(r))
        out.append("warp=%d" % r.flag())
    return out


def main():
    for line in sys.stdin:
        kind, _, text = line.strip().partition(" ")
        if not text:
            continue
        r = BitReader(bytes.fromhex(text))
        try:
            out = item_data(r) if kind == "data" else item_update(r)
        except EOFError:
            print("cut short")
            continue
        out.append("bits=%d" % r.pos)
        print(" ".join(out))


if __name__ == "__main__":
    main()
