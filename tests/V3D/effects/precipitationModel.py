#!/usr/bin/env python3
"""Precipitation written from its description: the draws that spawn drops, and a reader of ghost updates.

Input lines:
  spawn seed count now minSpeed maxSpeed boxWidth minMass maxMass dropsPerSide dropAnimateMS
        answers "drops=n", then one row a drop: velocity x y animStart frame phase mass
  axes px py pz cx cy cz vx vy vz speed mass rotateWithCamVel
        answers the right and up axes of a stretched drop
  wire HEX
        a ghost update whose game-object part carries no scale, datablock or control; answers the groups it
        holds as "key=value" tokens and "bits=n"
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from bitReader import BitReader  # noqa: E402
from effectMath import park_miller  # noqa: E402

import numpy as np  # noqa: E402

F = np.float32


def rand_f(state):
    state = park_miller(state)
    return state, F(F(state & 0xFFFFFFFF) * F(2.0 ** -31))


def spawn(v):
    state = int(v[0])
    count, now = int(v[1]), F(v[2])
    min_speed, max_speed, width, min_mass, max_mass = (F(x) for x in v[3:8])
    side, animate = int(v[8]), int(v[9])
    print("drops=%d" % count)
    for _ in range(count):
        state, r = rand_f(state)
        vel = F(min_speed + F(r * F(max_speed - min_speed)))
        state, r = rand_f(state)
        x = F(r * width)
        state, r = rand_f(state)
        y = F(r * width)
        state, r = rand_f(state)
        start = int(F(r * now))
        frame = 0
        if animate <= 0:
            state, r = rand_f(state)
            frame = int(F(r * F(F(side * side) - F(0.5))))
        state, r = rand_f(state)
        phase = F(r * F(6.2831855))
        state, r = rand_f(state)
        mass = F(min_mass + F(r * F(max_mass - min_mass)))
        print("%.9g %.9g %.9g %d %d %.9g %.9g" % (vel, x, y, start, frame, phase, mass))


def wire(hex_text):
    r = BitReader(bytes.fromhex(hex_text))
    out = []
    if r.flag() or r.flag() or r.flag():
        print("error=gamebase")
        return
    f32 = r.f32
    if r.flag():
        out.append("transform=1")
        r.read(32 * 6 + 1)
    if r.flag():
        names = ["dropSize", "splashSize"]
        vals = [f32(), f32()]
        ints = [r.read(32), r.read(32), r.read(32)]
        out += ["dropSize=%.9g" % vals[0], "splashSize=%.9g" % vals[1], "splashMS=%d" % ints[0],
                "dropAnimateMS=%d" % ints[1], "numDrops=%d" % (ints[2] - (1 << 32) if ints[2] >= 1 << 31 else ints[2])]
        for name in ["minSpeed", "maxSpeed", "boxWidth", "boxHeight", "minMass", "maxMass", "maxTurbulence",
                     "turbulenceSpeed", "fadeDist", "fadeDistEnd", "glowR", "glowG", "glowB", "glowA"]:
            out.append("%s=%.9g" % (name, f32()))
        for name in ["reflect", "rotateWithCamVel", "doCollision", "hitPlayers", "hitVehicles",
                     "useTrueBillboards", "useTurbulence", "useLighting", "useWind", "followCam",
                     "animateSplashes"]:
            out.append("%s=%d" % (name, r.read(1)))
        del names
    if r.flag():
        out += ["turbMax=%.9g" % f32(), "turbSpeed=%.9g" % f32(), "turbMS=%d" % r.read(32)]
    if r.flag():
        out.append("percentage=%.9g" % f32())
    if r.flag():
        out += ["stormEnd=%.9g" % f32(), "stormMS=%d" % r.read(32)]
    out.append("bits=%d" % r.pos)
    print(" ".join(out))


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "spawn":
            spawn([float(w) for w in words[1:]])
        elif words[0] == "axes":
            axes([float(w) for w in words[1:]])
        else:
            wire(words[1])



def axes(v):
    """Right and up of a stretched drop: p camPos camVel speed mass rotateWithCamVel."""
    p, cam, vel = np.array(v[0:3]), np.array(v[3:6]), np.array(v[6:9])
    speed, mass, rotate = v[9], v[10], v[11]
    to_cam = cam - p
    dist = np.linalg.norm(to_cam)
    to_cam = to_cam / dist if dist > 0 else np.array([0.0, 0.0, 1.0])
    motion = np.zeros(3) / mass
    if rotate:
        motion = motion - vel * 0.3 / max(dist, 2.0)
    motion[2] -= speed
    motion = motion / np.linalg.norm(motion)
    right = np.cross(-motion, to_cam)
    right = right / np.linalg.norm(right)
    up = 0.5 * np.cross(to_cam, right) - 0.5 * motion
    up = up / np.linalg.norm(up)
    print(" ".join("%.9g" % c for c in [*right, *up]))


main()
