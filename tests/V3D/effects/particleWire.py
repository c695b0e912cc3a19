#!/usr/bin/env python3
"""Reads particle datablock packets and emitter node ghost updates, written from their wire tables.

Each input line is one request, "<kind> <hex>", kind one of:
  particle   a ParticleData packet
  emitter    a ParticleEmitterData packet
  node       a ParticleEmitterNode ghost update (after the game object's own fields)
Each answer is one line of "name=value" tokens, values as the receiver computes them in single
precision; fields behind a clear flag are left out. "bits=<n>" ends it: the bits the packet took.
A packet that ends early answers "cut short".
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from bitReader import BitReader  # noqa: E402

f32 = np.float32


def unit(r, bits):
    return f32(r.read(bits)) / f32((1 << bits) - 1)


def signed_unit(r, bits):
    return f32(f32(2.0) * f32(r.read(bits))) / f32((1 << bits) - 1) - f32(1.0)


def ranged(r, lo, hi):
    return r.read((hi - lo).bit_length()) + lo


def raw_string(r):
    if r.flag():
        raise ValueError("a Huffman-coded string: the C++ tests check those by round trip")
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode()


def particle(r, out):
    out["drag"] = unit(r, 10) * f32(5.0)
    if r.flag():
        out["wind"] = r.f32()
    if r.flag():
        out["gravity"] = signed_unit(r, 12) * f32(10.0)
    out["inherit"] = unit(r, 9)
    if r.flag():
        out["constAcc"] = r.f32()
    out["life"] = r.read(32)
    out["lifeVar"] = r.read(32)
    if r.flag():
        out["spinSpeed"] = r.f32()
    if r.flag():
        out["spinMin"] = f32(r.read(11)) - f32(1000.0)
        out["spinMax"] = f32(r.read(11)) - f32(1000.0)
    out["invAlpha"] = int(r.flag())
    keys = r.read(2)
    out["keys"] = keys
    for i in range(keys + 1):
        for channel in "rgba":
            out["c%d%s" % (i, channel)] = unit(r, 7)
        out["size%d" % i] = unit(r, 14) * f32(50.0)
        out["time%d" % i] = unit(r, 8)
    if r.flag():
        out["texture"] = raw_string(r)
    for i in range(4):
        out["tc%dx" % i] = r.f32()
        out["tc%dy" % i] = r.f32()
    out["animate"] = int(r.flag())
    if out["animate"]:
        if r.flag():
            out["frames"] = raw_string(r)
        out["tileX"] = r.read(32)
        out["tileY"] = r.read(32)
        out["fps"] = r.read(8)


def emitter(r, out):
    out["period"] = r.read(10)
    out["periodVar"] = r.read(10)
    out["vel"] = f32(r.read(16)) / f32(100.0)
    out["velVar"] = f32(r.read(14)) / f32(100.0)
    if r.flag():
        out["offset"] = f32(r.read(16)) / f32(100.0)
    out["thetaMin"] = ranged(r, 0, 180)
    out["thetaMax"] = ranged(r, 0, 180)
    if r.flag():
        out["phiRef"] = ranged(r, 0, 360)
    if r.flag():
        out["phiVar"] = ranged(r, 0, 360)
    out["softness"] = r.f32()
    out["ambient"] = r.f32()
    out["overrideAdvance"] = int(r.flag())
    out["orient"] = int(r.flag())
    out["orientOnVel"] = int(r.flag())
    out["life"] = r.read(32)
    out["lifeVar"] = r.read(32)
    out["emitterSizes"] = int(r.flag())
    out["emitterColors"] = int(r.flag())
    count = r.read(32)
    out["ids"] = ",".join(str(r.read(32)) for _ in range(count)) or "none"
    out["sort"] = int(r.flag())
    out["reverse"] = int(r.flag())
    if r.flag():
        out["texture"] = raw_string(r)
    out["align"] = int(r.flag())
    if out["align"]:
        out["alignX"] = r.f32()
        out["alignY"] = r.f32()
        out["alignZ"] = r.f32()
    out["highRes"] = int(r.flag())


def node(r, out):
    # The game object's part: scale, datablock (with the order guid), controlling connection.
    if r.flag():
        for _ in range(3):
            r.f32()
    if r.flag():
        out["dataBlock"] = ranged(r, 3, 1026)
        if r.flag():
            r.read(16)
    if r.flag():
        r.read(32)
    out["initial"] = int(r.flag())
    if out["initial"]:
        for i in range(16):
            out["m%d" % i] = r.f32()
        for axis in "xyz":
            out["scale" + axis] = r.f32()
        if r.flag():
            out["emitter"] = ranged(r, 3, 1026)
    out["state"] = int(r.flag())
    if out["state"]:
        out["active"] = int(r.flag())


READERS = {"particle": particle, "emitter": emitter, "node": node}


def text(value):
    if isinstance(value, (np.floating, float)):
        return "%.9g" % float(value)
    return str(value)


def main():
    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 2:
            continue
        r = BitReader(bytes.fromhex(parts[1]))
        out = {}
        try:
            READERS[parts[0]](r, out)
        except EOFError:
            print("cut short")
            continue
        out["bits"] = r.pos
        print(" ".join("%s=%s" % (k, text(v)) for k, v in out.items()))


main()
