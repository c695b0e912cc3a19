#!/usr/bin/env python3
"""Reads the network form of shape datablocks, written from the field list of the form.

Each input line is the hexadecimal bytes of one packed datablock. Prints one line per line of input: the
fields in the order they are sent as "name=value" separated by spaces, floats with %.9g, fields left at
their default marked "name=default", then "bits=<n>", the number of bits the form took. A line that starts
with "static " holds a static shape's datablock, whose own two fields follow the shape datablock's.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402

ID_FIRST, ID_LAST = 3, 1026
OPTIONAL = ["mass", "drag", "density", "maxEnergy", "cameraMaxDist", "cameraMinDist", "cameraDefaultFov",
            "cameraMinFov", "cameraMaxFov"]


def short_string(r):
    if r.flag():
        sys.exit("a Huffman-coded string at bit %d" % r.pos)
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def long_string(r):
    length = r.read(8)
    if length == 255:
        length = r.read(16)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def ranged_id(r):
    return str(r.read((ID_LAST - ID_FIRST).bit_length()) + ID_FIRST) if r.flag() else "none"


def decode(r, static=False):
    out = []
    crc = r.flag()
    out.append("computeCRC=%d" % crc)
    if crc:
        out.append("crc=%d" % r.read(32))
    out.append("shadowEnable=%d" % r.flag())
    out.append("shadowSize=%d" % r.read(32))
    for name in ["shadowMaxVisibleDistance", "shadowProjectionDistance", "shadowSphereAdjust"]:
        out.append("%s=%.9g" % (name, r.f32()))
    out.append("shapeFile=" + short_string(r))
    out.append("reserved=" + short_string(r))
    for name in OPTIONAL:
        out.append("%s=%.9g" % (name, r.f32()) if r.flag() else name + "=default")
    out.append("debrisShapeName=" + short_string(r))
    out.append("observeThroughObject=%d" % r.flag())
    out.append("debris=" + ranged_id(r))
    out.append("isInvincible=%d" % r.flag())
    out.append("renderWhenDestroyed=%d" % r.flag())
    out.append("explosion=" + ranged_id(r))
    out.append("underwaterExplosion=" + ranged_id(r))
    for name in ["inheritEnergyFromMount", "firstPersonOnly", "useEyePoint"]:
        out.append("%s=%d" % (name, r.flag()))
    out.append("cubeReflectorDesc=" + long_string(r))
    if static:
        out.append("noIndividualDamage=%d" % r.flag())
        out.append("dynamicType=%d" % r.read(32))
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        line = line.strip()
        if line:
            static = line.startswith("static ")
            if static:
                line = line[len("static "):]
            try:
                print(decode(BitReader(bytes.fromhex(line)), static))
            except EOFError:
                print("cut short")


if __name__ == "__main__":
    main()
