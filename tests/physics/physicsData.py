#!/usr/bin/env python3
"""Reads the network form of the physics objects' datablocks, written from the field lists of the form.

Each input line is a kind ("physics", "rigid", "soft" or "ragdoll") and the hexadecimal bytes of one packed datablock. Prints
one line per line of input: the shape datablock's part as the shape datablock reader prints it (without its
bit count), then the physics fields as "name=value" (floats with %.9g), then "bits=<n>". A rag doll's
slots print as "slotN=node/parent/size/mass/shape/offset/angles/jointType/param/param2" (vectors as x,y,z),
empty slots not at all.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "V3D"))
from bitReader import BitReader  # noqa: E402
import shapeBaseData  # noqa: E402


def decode(kind, r):
    base = shapeBaseData.decode(r).split(" ")
    out = [item for item in base if not item.startswith("bits=")]
    out.append("minContactSpeed=%.9g" % r.f32())
    if kind in ("rigid", "soft"):
        out.append("shapeType=%d" % r.read(8))
        for name in ["rotAngles", "offset"]:
            out.append("%s=%.9g,%.9g,%.9g" % (name, r.f32(), r.f32(), r.f32()))
        out.append("onlyOnClient=%d" % r.flag())
    if kind == "soft":
        out.append("poseMatchKoef=%.9g" % r.f32())
        count = r.read(8)
        out.append("attachedPointsNum=%d" % count)
        for i in range(count):
            out.append("attached%d=%.9g,%.9g,%.9g" % (i, r.f32(), r.f32(), r.f32()))
    if kind == "ragdoll":
        def vec():
            return "%.9g,%.9g,%.9g" % (r.f32(), r.f32(), r.f32())
        for slot in range(32):
            if not r.flag():
                continue
            node = shapeBaseData.short_string(r)
            parent = shapeBaseData.short_string(r) if r.flag() else ""
            size, mass, shape = vec(), "%.9g" % r.f32(), "%d" % r.read(8)
            offset, angles, joint = vec(), vec(), "%d" % r.read(8)
            param, param2 = vec(), vec()
            out.append("slot%d=%s" % (slot, "/".join([node, parent, size, mass, shape, offset, angles, joint,
                                                     param, param2])))
        out.append("manualBoneRotations=%d" % r.flag())
        out.append("decal=%s" % shapeBaseData.ranged_id(r))
        out.append("decalspawn=%d" % (r.read(10) + 3))
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if len(words) == 2:
            try:
                print(decode(words[0], BitReader(bytes.fromhex(words[1]))))
            except EOFError:
                print("cut short")


if __name__ == "__main__":
    main()
