#!/usr/bin/env python3
"""Reads explosion and splash datablock packets, written from their wire tables.

Each input line is one request, "<kind> <hex>", kind "explosion" (an ExplosionData packet) or "splash"
(a SplashData packet). Each answer is one line of "name=value" tokens: integers as sent on the wire
(before the receiver scales them back), fractions and floats as the receiver computes them in single
precision, ids as numbers or "none"; "bits=<n>" ends it. A packet that ends early answers "cut short".
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from bitReader import BitReader  # noqa: E402


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def unit(r, bits):
    return f32(f32(r.read(bits)) / f32((1 << bits) - 1))


def ranged(r, lo, hi):
    return r.read((hi - lo).bit_length()) + lo


def ident(r):
    return ranged(r, 3, 1026) if r.flag() else "none"


def raw_string(r):
    if r.flag():
        raise ValueError("a Huffman-coded string: the C++ tests check those by round trip")
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def explosion(r, out):
    out["shape"] = raw_string(r)
    out["sound"] = ident(r)
    out["burst"] = ident(r)
    out["particleDensity"] = r.read(14)
    out["particleRadius"] = r.f32()
    out["faceViewer"] = int(r.flag())
    scale = r.flag()
    out["scaleFlag"] = int(scale)
    if scale:
        for axis in "xyz":
            out["scale" + axis] = r.read(16)
    out["playSpeed"] = r.read(14)
    out["thetaMin"] = ranged(r, 0, 180)
    out["thetaMax"] = ranged(r, 0, 180)
    out["phiMin"] = ranged(r, 0, 360)
    out["phiMax"] = ranged(r, 0, 360)
    out["debrisNum"] = ranged(r, 0, 1000)
    out["debrisNumVariance"] = ranged(r, 0, 1000)
    out["debrisVelocity"] = r.read(14)
    out["debrisVelocityVariance"] = ranged(r, 0, 10000)
    for name in ("delayMS", "delayVariance", "lifetimeMS", "lifetimeVariance"):
        out[name] = r.read(16)
    out["offset"] = r.f32()
    out["shakeCamera"] = int(r.flag())
    for name in ("freqx", "freqy", "freqz", "ampx", "ampy", "ampz", "shakeDuration", "shakeRadius",
                 "shakeFalloff"):
        out[name] = r.f32()
    out["debris"] = ident(r)
    for i in range(4):
        out["emitter%d" % i] = ident(r)
    for i in range(5):
        out["sub%d" % i] = r.read(10) + 3 if r.flag() else "none"
    keys = r.read(3)
    out["keys"] = keys
    for i in range(keys):
        out["time%d" % i] = unit(r, 8)
    for i in range(keys):
        for axis in "xyz":
            out["size%d%s" % (i, axis)] = r.read(14)
    out["lightStartRadius"] = f32(unit(r, 8) * f32(20.0))
    out["lightEndRadius"] = f32(unit(r, 8) * f32(20.0))
    for which in ("Start", "End"):
        for channel in ("r", "g", "b"):
            out["light%s%s" % (which, channel)] = unit(r, 7)
    out["lightStartBrightness"] = f32(unit(r, 8) * f32(20.0))
    out["lightEndBrightness"] = f32(unit(r, 8) * f32(20.0))
    out["lightNormalOffset"] = r.f32()


def splash(r, out):
    for axis in "xyz":
        out["scale" + axis] = r.f32()
    for name in ("delayMS", "delayVariance", "lifetimeMS", "lifetimeVariance"):
        out[name] = r.read(32)
    out["width"] = r.f32()
    segments = r.read(32)
    out["numSegments"] = segments - (1 << 32) if segments >= 1 << 31 else segments
    for name in ("velocity", "height", "acceleration", "texWrap", "texFactor", "ejectionFreq", "ejectionAngle",
                 "ringLifetime", "startRadius"):
        out[name] = r.f32()
    out["explosion"] = ident(r)
    for i in range(3):
        out["emitter%d" % i] = ident(r)
    for i in range(4):
        out["color%d" % i] = ",".join(str(r.read(8)) for _ in range(4))
    for i in range(4):
        out["time%d" % i] = r.f32()
    for i in range(2):
        out["texture%d" % i] = raw_string(r)


READERS = {"explosion": explosion, "splash": splash}


def text(value):
    if isinstance(value, float):
        return "%.9g" % value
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
