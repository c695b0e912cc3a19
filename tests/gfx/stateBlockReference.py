#!/usr/bin/python3
"""State-block description hashes, computed from the field list alone.

Reads descriptions from standard input, one a line: "name | field=value field=value ...". Fields not given
keep their defaults. Each description is serialized in the declared field order (bools one byte, the texture
factor as its bytes red, green, blue, alpha, every other field 32 bits little-endian; floats by their IEEE
bits, negative integers in two's complement) and hashed as CRC-32 with the initial value 0xFFFFFFFF and no
final inversion, i.e. zlib.crc32 XOR 0xFFFFFFFF.

Prints "hash | name | crc" for each, and "forge | | value": a stencilWriteMask that gives a description with
stencilRef=1 the hash of the default description (CRC-32 is linear over GF(2), so 32 free bits can be solved
for any target).
"""
import struct
import sys
import zlib

SAMPLER = [("addressModeU", "u", 0), ("addressModeV", "u", 0), ("addressModeW", "u", 0),
           ("magFilter", "u", 2), ("minFilter", "u", 2), ("mipFilter", "u", 2), ("maxAnisotropy", "u", 1),
           ("mipLODBias", "f", 0.0), ("textureColorOp", "u", 0), ("alphaOp", "u", 3), ("alphaArg1", "u", 2),
           ("alphaArg2", "u", 0), ("alphaArg3", "u", 1), ("colorArg1", "u", 1), ("colorArg2", "u", 2),
           ("colorArg3", "u", 1), ("resultArg", "u", 1), ("textureTransform", "u", 0)]

FIELDS = [("blendDefined", "b", 0), ("blendEnable", "b", 0), ("blendSrc", "u", 1), ("blendDest", "u", 1),
          ("blendOp", "u", 0), ("separateAlphaBlendDefined", "b", 0), ("separateAlphaBlendEnable", "b", 0),
          ("separateAlphaBlendSrc", "u", 1), ("separateAlphaBlendDest", "u", 0), ("separateAlphaBlendOp", "u", 0),
          ("alphaDefined", "b", 0), ("alphaTestEnable", "b", 0), ("alphaTestRef", "u", 0),
          ("alphaTestFunc", "u", 6), ("colorWriteDefined", "b", 0), ("colorWriteRed", "b", 1),
          ("colorWriteBlue", "b", 1), ("colorWriteGreen", "b", 1), ("colorWriteAlpha", "b", 1),
          ("cullDefined", "b", 0), ("cullMode", "u", 2), ("zDefined", "b", 0), ("zEnable", "b", 1),
          ("zWriteEnable", "b", 1), ("zFunc", "u", 3), ("zBias", "f", 0.0), ("zSlopeBias", "f", 0.0),
          ("stencilDefined", "b", 0), ("stencilEnable", "b", 0), ("stencilFailOp", "u", 0),
          ("stencilZFailOp", "u", 0), ("stencilPassOp", "u", 0), ("stencilFunc", "u", 0), ("stencilRef", "u", 0),
          ("stencilMask", "u", 0xFFFFFFFF), ("stencilWriteMask", "u", 0xFFFFFFFF), ("ffLighting", "b", 0),
          ("vertexColorEnable", "b", 0), ("fillMode", "u", 3), ("samplersDefined", "b", 0)]


def pack(kind, value):
    if kind == "b":
        return struct.pack("<B", 1 if int(value) else 0)
    if kind == "f":
        return struct.pack("<f", float(value))
    return struct.pack("<I", int(value) & 0xFFFFFFFF)


def serialize(values):
    out = b""
    for name, kind, default in FIELDS:
        out += pack(kind, values.get(name, default))
    for i in range(16):
        for name, kind, default in SAMPLER:
            out += pack(kind, values.get("samplers%d.%s" % (i, name), default))
    factor = [int(v) for v in values["textureFactor"].split(",")] if "textureFactor" in values else [255] * 4
    return out + bytes(factor)


def engine_crc(data):
    return zlib.crc32(data) ^ 0xFFFFFFFF


for line in sys.stdin:
    if "|" not in line:
        continue
    name, fields = line.split("|", 1)
    values = dict(item.split("=", 1) for item in fields.split())
    print("hash | %s | %d" % (name.strip(), engine_crc(serialize(values))))

# Solve stencilWriteMask for a collision with the default description.
target = engine_crc(serialize({}))
base = engine_crc(serialize({"stencilRef": 1, "stencilWriteMask": 0}))
columns = [engine_crc(serialize({"stencilRef": 1, "stencilWriteMask": 1 << bit})) ^ base for bit in range(32)]
rows = [(columns[bit], 1 << bit) for bit in range(32)]
want = target ^ base
solution = 0
for bit in range(31, -1, -1):
    pivot = next((r for r in rows if (r[0] >> bit) & 1), None)
    if pivot is None:
        continue
    rows.remove(pivot)
    rows = [(r[0] ^ pivot[0], r[1] ^ pivot[1]) if (r[0] >> bit) & 1 else r for r in rows]
    if (want >> bit) & 1:
        want ^= pivot[0]
        solution ^= pivot[1]
assert want == 0, "no collision exists"
print("forge | | %d" % solution)
