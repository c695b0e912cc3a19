#!/usr/bin/env python3
"""Reads and writes the network form of debris datablocks, written from the field list of the form.

  debrisData.py             each input line is the hexadecimal bytes of one packed datablock; prints one line
                            per line of input: "name=value" for every field in the order it is sent (floats
                            with %.9g, ids or "none"), then "bits=<n>"; "cut short" when the bytes end early
  debrisData.py write JSON  prints the hexadecimal bytes of a datablock with the fields of the JSON object
                            (the rest at their defaults; floats may be "nan" or "inf")
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import decode_hex_lines  # noqa: E402
from bitWriter import BitWriter  # noqa: E402

ID_FIRST, ID_LAST = 3, 1026
ID_BITS = (ID_LAST - ID_FIRST).bit_length()

# (name, kind, default) in the order of the form.
FIELDS = [
    ("elasticity", "f32", 0.3), ("friction", "f32", 0.2),
    ("numBounces", "u32", 0), ("bounceVariance", "u32", 0),
    ("minSpinSpeed", "f32", 0.0), ("maxSpinSpeed", "f32", 0.0),
    ("render2D", "u8", 0), ("explodeOnMaxBounce", "u8", 0), ("staticOnMaxBounce", "u8", 0),
    ("snapOnMaxBounce", "u8", 0),
    ("lifetime", "f32", 3.0), ("lifetimeVariance", "f32", 0.0), ("velocity", "f32", 0.0),
    ("velocityVariance", "f32", 0.0),
    ("fade", "u8", 1), ("useRadiusMass", "u8", 0),
    ("baseRadius", "f32", 1.0), ("gravModifier", "f32", 1.0), ("terminalVelocity", "f32", 0.0),
    ("ignoreWater", "u8", 1),
    ("texture", "str", ""), ("shapeFile", "str", ""),
    ("emitter0", "id", None), ("emitter1", "id", None), ("explosion", "id", None), ("decal", "id", None),
]


def short_string(r):
    if r.flag():
        sys.exit("a Huffman-coded string at bit %d" % r.pos)
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def decode(r):
    out = []
    for name, kind, _ in FIELDS:
        if kind == "f32":
            out.append("%s=%.9g" % (name, r.f32()))
        elif kind == "u32":
            out.append("%s=%d" % (name, r.read(32)))
        elif kind == "u8":
            out.append("%s=%d" % (name, r.read(8)))
        elif kind == "str":
            out.append("%s=%s" % (name, short_string(r)))
        else:
            out.append("%s=%s" % (name, str(r.read(ID_BITS) + ID_FIRST) if r.flag() else "none"))
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def encode(values):
    w = BitWriter()
    for name, kind, default in FIELDS:
        value = values.get(name, default)
        if kind == "f32":
            w.write(struct.unpack("<I", struct.pack("<f", float(value)))[0], 32)
        elif kind == "u32":
            w.write(int(value) & 0xFFFFFFFF, 32)
        elif kind == "u8":
            w.write(int(value) & 0xFF, 8)
        elif kind == "str":
            data = value.encode("latin-1")
            w.write(0, 1)
            w.write(len(data), 8)
            for b in data:
                w.write(b, 8)
        else:
            w.write(value is not None, 1)
            if value is not None:
                w.write(int(value) - ID_FIRST, ID_BITS)
    return w.data()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        print(encode(json.loads(sys.argv[2])).hex())
        return
    decode_hex_lines(decode)


if __name__ == "__main__":
    main()
