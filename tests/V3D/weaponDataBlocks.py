#!/usr/bin/env python3
"""Reads the network forms of image and projectile datablocks, written from the fields of each form.

  weaponDataBlocks.py image|projectile   each input line is the hexadecimal bytes of one packed datablock;
                                         prints one line "name=value ..." in the order sent (floats %.9g,
                                         datablock ids or "none"), then "bits=<n>"
  weaponDataBlocks.py mount              each input line is "ox oy oz ax ay az degrees cx cy cz qx qy qz":
                                         the mount offset (position, axis and angle), the summed default
                                         translations of the "mountPoint" chain and a point; prints where
                                         the mount transform takes the point ("%.6f %.6f %.6f")
  weaponDataBlocks.py chain              each input line is transforms "px py pz ax ay az degrees sx sy sz"
                                         joined by "|" and then "| x y z": prints where their product (the
                                         first applied last) takes the point
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402

ID_FIRST = 3
ID_BITS = 10
WIRE_TRANSITIONS = ["loaded0", "loaded1", "ammo0", "ammo1", "target0", "target1", "wet0", "wet1",
                    "trigger0", "trigger1", "alt0", "alt1", "timeout"]


def string(r):
    if r.flag():
        sys.exit("a Huffman-coded string at bit %d" % r.pos)
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def ref(r):
    return str(r.read(ID_BITS) + ID_FIRST) if r.flag() else "none"


def signed(r, bits):
    negative = r.flag()
    value = r.read(bits - 1)
    return -value if negative else value


def affine(r, out, name):
    # The position, the quaternion's x, y and z, and whether its w is negative.
    values = [r.f32() for _ in range(6)]
    out.append("%s=%s,%d" % (name, ",".join("%.9g" % v for v in values), r.flag()))


def image(r):
    out = []
    if r.flag():
        out.append("crc=%d" % r.read(32))
    else:
        out.append("crc=none")
    out.append("shapeFile=%s" % string(r))
    out.append("mountPoint=%d" % r.read(32))
    for name in ("offset", "eyeOffset"):
        if r.flag():
            out.append("%s=identity" % name)
        else:
            affine(r, out, name)
    out.append("correctMuzzleVector=%d" % r.flag())
    out.append("firstPerson=%d" % r.flag())
    out.append("mass=%.9g" % r.f32())
    out.append("usesEnergy=%d" % r.flag())
    out.append("minEnergy=%.9g" % r.f32())
    out.append("hasFlashSequences=%d" % r.flag())
    out.append("projectile=%s" % ref(r))
    out.append("cloakable=%d" % r.flag())
    light = r.read(3)
    out.append("lightType=%d" % light)
    if light != 0:
        out.append("lightRadius=%.9g" % r.f32())
        out.append("lightDuration=%d" % r.read(32))
        out.append("lightColor=%s" % ",".join("%d" % r.read(7) for _ in range(4)))
    for name in ("shellExitDir.x", "shellExitDir.y", "shellExitDir.z", "shellExitVariance", "shellVelocity"):
        out.append("%s=%.9g" % (name, r.f32()))
    out.append("casing=%s" % ref(r))
    for i in range(31):
        if not r.flag():
            continue
        s = ["state%d" % i, "name=%s" % string(r)]
        s.append("to=%s" % ",".join("%s:%d" % (t, r.read(5) - 1) for t in WIRE_TRANSITIONS))
        s.append("timeout=%s" % ("%.9g" % r.f32() if r.flag() else "absent"))
        s.append("flags=%s" % "".join("%d" % r.flag() for _ in range(5)))
        s.append("drain=%s" % ("%.9g" % r.f32() if r.flag() else "absent"))
        s.append("loaded=%d spin=%d recoil=%d" % (r.read(3), r.read(3), r.read(3)))
        s.append("sequence=%s" % (signed(r, 16) if r.flag() else "none"))
        s.append("sequenceVis=%s" % (signed(r, 16) if r.flag() else "none"))
        s.append("flash=%d ignoreLoaded=%d" % (r.flag(), r.flag()))
        if r.flag():
            s.append("emitter=%d time=%.9g node=%d" % (r.read(ID_BITS) + ID_FIRST, r.f32(), r.read(32)))
        else:
            s.append("emitter=none")
        s.append("sound=%s" % ref(r))
        out.append("[" + " ".join(s) + "]")
    out.append("maxConcurrentSounds=%d" % r.read(32))
    for name in ("recoilPitchFactor", "recoilPitchRandomize", "recoilYawFactor", "recoilYawRandomize"):
        out.append("%s=%.9g" % (name, r.f32()))
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def projectile(r):
    out = ["projectileShapeName=%s" % string(r), "faceViewer=%d" % r.flag()]
    start = r.pos
    if r.flag():
        out.append("scale=%s" % ",".join("%.9g" % r.f32() for _ in range(3)))
    else:
        out.append("scale=default")
    out.append("scaleBits=%d" % (r.pos - start))
    out.append("pierceWidthOffset=%.9g" % r.f32())
    for name in ("particleEmitter", "particleWaterEmitter", "explosion", "waterExplosion", "playerExplosion",
                 "splash", "decal", "sound", "lightDesc"):
        out.append("%s=%s" % (name, ref(r)))
    out.append("impactForce=%.9g" % r.f32())
    for name in ("lifetime", "armingDelay", "fadeDelay"):
        out.append("%s=%d" % (name, r.read(32)))
    if r.flag():
        out.append("ballistic=%s" % ",".join("%.9g" % r.f32() for _ in range(3)))
    else:
        out.append("ballistic=none")
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def rotation(ax, ay, az, degrees):
    # The engine's rotation fields turn clockwise about the axis seen from its tip (their matrices are
    # the transposes of the right-handed ones), so the turn here is by minus the angle.
    length = math.sqrt(ax * ax + ay * ay + az * az)
    ax, ay, az = ax / length, ay / length, az / length
    angle = -math.radians(degrees)
    c, s = math.cos(angle), math.sin(angle)
    return [[c + ax * ax * (1 - c), ax * ay * (1 - c) - az * s, ax * az * (1 - c) + ay * s],
            [ay * ax * (1 - c) + az * s, c + ay * ay * (1 - c), ay * az * (1 - c) - ax * s],
            [az * ax * (1 - c) - ay * s, az * ay * (1 - c) + ax * s, c + az * az * (1 - c)]]


def chain(line):
    parts = [p.split() for p in line.split("|")]
    point = [float(v) for v in parts[-1]]
    for words in reversed(parts[:-1]):
        px, py, pz, ax, ay, az, degrees, sx, sy, sz = (float(w) for w in words)
        rot = rotation(ax, ay, az, degrees)
        scaled = [point[0] * sx, point[1] * sy, point[2] * sz]
        point = [sum(rot[i][j] * scaled[j] for j in range(3)) + (px, py, pz)[i] for i in range(3)]
    return "%.5f %.5f %.5f" % tuple(point)


def mount(words):
    ox, oy, oz, ax, ay, az, degrees, cx, cy, cz, qx, qy, qz = (float(w) for w in words)
    length = math.sqrt(ax * ax + ay * ay + az * az)
    ax, ay, az = ax / length, ay / length, az / length
    # The engine's rotation fields turn clockwise about the axis seen from its tip (their matrices are
    # the transposes of the right-handed ones), so the turn here is by minus the angle.
    angle = -math.radians(degrees)
    c, s = math.cos(angle), math.sin(angle)
    rot = [[c + ax * ax * (1 - c), ax * ay * (1 - c) - az * s, ax * az * (1 - c) + ay * s],
           [ay * ax * (1 - c) + az * s, c + ay * ay * (1 - c), ay * az * (1 - c) - ax * s],
           [az * ax * (1 - c) - ay * s, az * ay * (1 - c) + ax * s, c + az * az * (1 - c)]]
    local = [qx - cx, qy - cy, qz - cz]
    result = [sum(rot[i][j] * local[j] for j in range(3)) + (ox, oy, oz)[i] for i in range(3)]
    return "%.6f %.6f %.6f" % tuple(result)


def main():
    mode = sys.argv[1]
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        if mode == "mount":
            print(mount(line.split()))
            continue
        if mode == "chain":
            print(chain(line))
            continue
        r = BitReader(bytes.fromhex(line))
        try:
            print(image(r) if mode == "image" else projectile(r))
        except EOFError:
            print("cut short")


if __name__ == "__main__":
    main()
