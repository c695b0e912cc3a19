#!/usr/bin/env python3
"""Reads the foliage and shape replicators' ghost updates, written from their wire tables.

Each input line is "<kind> <hex>", kind "foliage" or "shapes". Each answer is one line of "name=value"
tokens (integers as signed 32-bit values, floats to 9 digits, flags 0/1), ending with "bits=<n>".
Foliage writes its integers whole (32 bits) and its U8 booleans as bytes; the shape replicator writes
unsigned integers in 32 bits and signed ones as a sign flag and 31 bits."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from bitReader import BitReader  # noqa: E402


def raw_string(r):
    # A leading flag marks a Huffman-coded string, which a writer without a connection does not send.
    if r.flag():
        raise ValueError("a Huffman-coded string")
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def s32(v):
    return v - (1 << 32) if v >= 1 << 31 else v


def transform(r, out):
    for name in ("px", "py", "pz", "qx", "qy", "qz"):
        out[name] = "%.9g" % r.f32()
    out["qwNegative"] = int(r.flag())


def foliage(r, out):
    transform(r, out)
    out["UseDebugInfo"] = int(r.flag())
    out["DebugBoxHeight"] = "%.9g" % r.f32()
    for name in ("Seed", "FoliageCount", "FoliageRetries"):
        out[name] = s32(r.read(32))
    out["FoliageFile"] = raw_string(r)
    for name in ("InnerRadiusX", "InnerRadiusY", "OuterRadiusX", "OuterRadiusY"):
        out[name] = s32(r.read(32))
    for name in ("MinWidth", "MaxWidth", "MinHeight", "MaxHeight"):
        out[name] = "%.9g" % r.f32()
    out["FixAspectRatio"] = r.read(8)
    out["FixSizeToMax"] = r.read(8)
    out["OffsetZ"] = "%.9g" % r.f32()
    out["RandomFlip"] = int(r.flag())
    out["UseTrueBillboards"] = int(r.flag())
    out["UseCulling"] = r.read(8)
    out["CullResolution"] = s32(r.read(32))
    for name in ("ViewDistance", "ViewClosest", "FadeInRegion", "FadeOutRegion", "AlphaCutoff", "GroundAlpha"):
        out[name] = "%.9g" % r.f32()
    out["SwayOn"] = int(r.flag())
    out["SwaySync"] = int(r.flag())
    for name in ("SwayMagSide", "SwayMagFront", "MinSwayTime", "MaxSwayTime"):
        out[name] = "%.9g" % r.f32()
    out["LightOn"] = int(r.flag())
    out["LightSync"] = int(r.flag())
    for name in ("MinLuminance", "MaxLuminance", "LightTime"):
        out[name] = "%.9g" % r.f32()
    for name in ("AllowOnTerrain", "AllowOnInteriors", "AllowOnStatics", "AllowOnWater", "AllowWaterSurface"):
        out[name] = int(r.flag())
    out["AllowedTerrainSlope"] = s32(r.read(32))
    out["HideFoliage"] = int(r.flag())
    out["ShowPlacementArea"] = int(r.flag())
    out["PlacementAreaHeight"] = s32(r.read(32))
    out["PlacementColour"] = "%d,%d,%d,%d" % tuple(r.read(8) for _ in range(4))


def signed(r):
    negative = r.flag()
    magnitude = r.read(31)
    return -magnitude if negative else magnitude


def shapes(r, out):
    transform(r, out)
    for name in ("Seed", "ShapeCount", "ShapeRetries"):
        out[name] = s32(r.read(32))
    out["ShapeFile"] = raw_string(r)
    for name in ("InnerRadiusX", "InnerRadiusY", "OuterRadiusX", "OuterRadiusY"):
        out[name] = s32(r.read(32))
    for name in ("ShapeScaleMin", "ShapeScaleMax", "ShapeRotateMin", "ShapeRotateMax"):
        out[name] = ",".join("%.9g" % r.f32() for _ in range(3))
    out["OffsetZ"] = signed(r)
    for name in ("AllowOnTerrain", "AllowOnInteriors", "AllowOnStatics", "AllowOnWater", "AllowWaterSurface"):
        out[name] = int(r.flag())
    out["AllowedTerrainSlope"] = signed(r)
    out["AlignToTerrain"] = int(r.flag())
    out["TerrainAlignment"] = ",".join("%.9g" % r.f32() for _ in range(3))
    for name in ("HideReplications", "Interactions", "ShowPlacementArea"):
        out[name] = int(r.flag())
    out["PlacementAreaHeight"] = s32(r.read(32))
    out["PlacementColour"] = "%d,%d,%d,%d" % tuple(r.read(8) for _ in range(4))


def main():
    for line in sys.stdin:
        words = line.split()
        if len(words) != 2:
            continue
        r = BitReader(bytes.fromhex(words[1]))
        out = {}
        if r.flag():
            (foliage if words[0] == "foliage" else shapes)(r, out)
        out["bits"] = r.pos
        print(" ".join("%s=%s" % kv for kv in out.items()))


if __name__ == "__main__":
    main()
