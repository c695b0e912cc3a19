#!/usr/bin/env python3
"""A model of lightning bolts written from their description: node lists, bolts with their branches, and the
ribbon strips a bolt and its branches draw.

Each input line is "mode key=value ...":
  list  seed dirSeed sx sy sz ex ey ez n angle
        answers "nodes=n", then "x y z dx dy dz" a node
  bolt  seed dirSeed sx sy sz ex ey ez major majorAngle minor minorAngle width
        generates the bolt and its branches; answers "splits=k", then one row a major node (x y z), then one
        row a branch: width, its start and end, then its three major points
  strip (as bolt) cx cy cz
        then draws the bolt and its branches from the camera point; one row "x y z u v" a strip vertex,
        a row "-1" ending each strip
The global generator and the direction generator are separate minimal standard generators.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from effectMath import park_miller, rotation  # noqa: E402

F = np.float32
EPS = 0.0001


class Generator:
    def __init__(self, seed):
        self.state = seed

    def rand_f(self):
        self.state = park_miller(self.state)
        return float(F(F(self.state & 0xFFFFFFFF) * F(2.0 ** -31)))


def len_safe(v):
    return 0.0 if all(c * c <= EPS for c in v) else float(np.linalg.norm(v))


def unit(v):
    n = len_safe(v)
    return v / n if n > EPS else v


def random_dir(gen, axis, tilt_min, tilt_max, spin_min, spin_max):
    r1 = gen.rand_f()
    r2 = gen.rand_f()
    tilt = (tilt_min + (tilt_max - tilt_min) * r1) * 0.017453292
    spin = (spin_min + (spin_max - spin_min) * r2) * 0.017453292
    x = np.cross(axis, [0.0, 0.0, 1.0])
    if len_safe(x) == 0.0:
        x = np.array([0.0, -1.0, 0.0])
    if len_safe(x) > EPS:
        x = x / np.linalg.norm(x)
    return rotation(axis, spin) @ (rotation(x, tilt) @ axis)


class Gens:
    def __init__(self, seed, dir_seed):
        self.glob = Generator(seed)
        self.dirs = Generator(dir_seed)


def node_list(g, start, end, n, angle):
    n = min(max(n, 2), 10)
    line = end - start
    seg = len_safe(line) / (n - 1)
    max_len = seg / np.cos(angle * 3.1415927 / 180.0)
    nodes = [(start, unit(line))]
    for _ in range(1, n - 1):
        length = seg + g.glob.rand_f() * (max_len - seg)
        d = random_dir(g.dirs, nodes[-1][1], 0.0, angle, 0.0, 360.0)
        p = nodes[-1][0] + d * length
        nodes.append((p, unit(end - p)))
    nodes.append((end, nodes[-1][1]))
    return nodes


class Bolt:
    def __init__(self, start, end, major, major_angle, minor, minor_angle, width):
        self.start, self.end, self.width = start, end, width
        self.major_n, self.major_angle, self.minor_n, self.minor_angle = major, major_angle, minor, minor_angle
        self.splits = []

    def generate(self, g):
        self.major = node_list(g, self.start, self.end, self.major_n, self.major_angle)
        self.minors(g)

    def minors(self, g):
        self.minor = [node_list(g, self.major[i][0], self.major[i + 1][0], self.minor_n, self.minor_angle)
                      for i in range(len(self.major) - 1)]

    def create_splits(self, g):
        for i in range(len(self.major) - 1):
            if g.glob.rand_f() > 0.3:
                continue
            start = self.major[i][0]
            seg = self.major[i + 1][0] - start
            d = random_dir(g.dirs, unit(seg), 20.0, 40.0, 0.0, 360.0)
            s = g.glob.rand_f() + 0.5
            self.split(g, start, start + d * s * np.linalg.norm(seg), 4, self.width * 0.3)

    def split(self, g, start, end, depth, width):
        if depth == 0 or g.glob.rand_f() > 0.7:
            return
        width = max(width, 0.75)
        seg = end - start
        b = Bolt(start, end, 3, 30.0, 3, 10.0, width)
        b.generate(g)
        self.splits.append(b)
        for _ in range(2):
            d = random_dir(g.dirs, unit(seg), 10.0, 45.0, 0.0, 360.0)
            s = g.glob.rand_f() + 0.5
            self.split(g, end, end + d * s * np.linalg.norm(seg), depth - 1, float(F(width * 0.3)))

    def strip(self, g, cam, out):
        self.minors(g)
        for l, lst in enumerate(self.minor):
            last_list = l == len(self.minor) - 1
            for i, (p, _) in enumerate(lst):
                last = i == len(lst) - 1
                if last and not last_list:
                    continue
                d = unit(p - lst[i - 1][0] if last else lst[i + 1][0] - p)
                side = np.cross(d, p - cam)
                side = side / np.linalg.norm(side)
                u = i & 1
                out.append((*(p - side * self.width / 2), u, 1))
                out.append((*(p + side * self.width / 2), u, 0))
        out.append((-1,))


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        mode, v = words[0], [float(w) for w in words[1:]]
        g = Gens(int(v[0]), int(v[1]))
        start, end = np.array(v[2:5]), np.array(v[5:8])
        if mode == "list":
            nodes = node_list(g, start, end, int(v[8]), v[9])
            print("nodes=%d" % len(nodes))
            for p, d in nodes:
                print("%.9g %.9g %.9g %.9g %.9g %.9g" % (*p, *d))
            continue
        bolt = Bolt(start, end, int(v[8]), v[9], int(v[10]), v[11], v[12])
        bolt.generate(g)
        bolt.create_splits(g)
        if mode == "bolt":
            print("splits=%d" % len(bolt.splits))
            for p, _ in bolt.major:
                print("%.9g %.9g %.9g" % tuple(p))
            for s in bolt.splits:
                row = [s.width, *s.start, *s.end] + [c for p, _ in s.major for c in p]
                print(" ".join("%.9g" % c for c in row))
        else:
            rows = []
            cam = np.array(v[13:16])
            bolt.strip(g, cam, rows)
            for s in bolt.splits:
                s.strip(g, cam, rows)
            print("vertices=%d" % sum(1 for r in rows if len(r) > 1))
            for r in rows:
                print(" ".join("%.9g" % c for c in r))


main()
