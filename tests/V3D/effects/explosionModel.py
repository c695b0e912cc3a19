#!/usr/bin/env python3
"""A model of an explosion's random draws, written from the explosion's description.

Each input line is "key=value" tokens:
  seed, dirSeed         the explosion generator's and the direction generator's seeds before the explosion
                        is constructed
  delay, delayVar, life, lifeVar, offset, nx, ny, nz
                        the datablock's times, offset and the initial normal
  debris=1 with debrisNum, debrisVar, thetaMin, thetaMax, phiMin, phiMax, vel, velVar
                        when the explosion throws debris as it explodes
The answer is one line "angle=.. delay=.. ending=.. dx=.. dy=.. dz=.. pieces=n" (the displacement of the
position by the offset), then one line "x y z speed" per piece of debris.

Draws, in order: construction takes randF (the spin angle, times 2 pi); onAdd draws the delay and then the
lifetime as randI(-variance, +variance) and, with an offset above 0.001, three randF for the point on the
half sphere facing the normal; exploding draws the piece count, then for each piece a direction from the
direction generator (two randF: tilt, spin) and a speed randF.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from effectMath import park_miller, rotation  # noqa: E402

F = np.float32


class Generator:
    def __init__(self, seed):
        self.state = seed

    def rand_i(self):
        self.state = park_miller(self.state)
        return self.state & 0xFFFFFFFF

    def rand_f(self):
        return float(F(F(self.rand_i()) * F(2.0 ** -31)))

    def rand_range(self, a, b):
        return a + self.rand_i() % (b - a + 1)


def orient(direction):
    """Columns: a horizontal x, the direction, and x cross direction."""
    d = np.asarray(direction, dtype=np.float64)
    x = np.cross(d, [0.0, 0.0, 1.0])
    if np.linalg.norm(x) == 0.0:
        x = np.array([0.0, -1.0, 0.0])
    x = x / np.linalg.norm(x)
    return np.column_stack([x, d, np.cross(x, d)])


def random_dir(gen, axis, tilt_min, tilt_max, spin_min, spin_max):
    r1 = gen.rand_f()
    r2 = gen.rand_f()
    tilt = (tilt_min + (tilt_max - tilt_min) * r1) * 0.017453292
    spin = (spin_min + (spin_max - spin_min) * r2) * 0.017453292
    axis = np.asarray(axis, dtype=np.float64)
    x = orient(axis)[:, 0]
    return rotation(axis, spin) @ (rotation(x, tilt) @ axis)


def explosion(p):
    gen = Generator(int(p["seed"]))
    dirs = Generator(int(p.get("dirSeed", 1)))
    angle = gen.rand_f() * 3.1415927 * 2.0
    delay = int(p["delay"]) + gen.rand_range(-int(p["delayVar"]), int(p["delayVar"]))
    ending = int(p["life"]) + gen.rand_range(-int(p["lifeVar"]), int(p["lifeVar"]))
    normal = [float(p["nx"]), float(p["ny"]), float(p["nz"])]
    shift = np.zeros(3)
    offset = float(p.get("offset", 0))
    if abs(offset) > 0.001:
        r1, r2, r3 = gen.rand_f(), gen.rand_f(), gen.rand_f()
        v = np.array([2 * r1 - 1, r2, 2 * r3 - 1])
        shift = orient(normal) @ (v / np.linalg.norm(v) * offset)
    pieces = []
    if p.get("debris") == "1":
        count = int(p["debrisNum"]) + gen.rand_range(-int(p["debrisVar"]), int(p["debrisVar"]))
        for _ in range(max(count, 0)):
            d = random_dir(dirs, normal, float(p["thetaMin"]), float(p["thetaMax"]), float(p["phiMin"]),
                           float(p["phiMax"]))
            speed = float(p["vel"]) + float(p["velVar"]) * (2 * gen.rand_f() - 1)
            pieces.append((d, speed))
    print("angle=%.9g delay=%d ending=%d dx=%.9g dy=%.9g dz=%.9g pieces=%d"
          % (angle, delay, ending, shift[0], shift[1], shift[2], len(pieces)))
    for d, speed in pieces:
        print("%.9g %.9g %.9g %.9g" % (d[0], d[1], d[2], speed))


def main():
    for line in sys.stdin:
        p = dict(token.split("=", 1) for token in line.split())
        if p:
            explosion(p)


main()
