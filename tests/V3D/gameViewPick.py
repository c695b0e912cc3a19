#!/usr/bin/python3
"""The play view's pick ray, written from the view's unprojection: the product of projection and world
matrix is inverted as an affine matrix, the screen point at depth 1 becomes normalised device coordinates
with y up, and the world point lies along the inverse's rotation of it scaled by far + 1 from its translation.
Input lines: "x y | viewport x y w h | near far | world 16 | projection 16 | camera x y z"; each answer is
the unit direction from the camera to that point."""
import sys

import numpy as np

for line in sys.stdin:
    parts = [p.split() for p in line.split("|")]
    if len(parts) != 6:
        continue
    sx, sy = (float(v) for v in parts[0])
    vx, vy, vw, vh = (float(v) for v in parts[1])
    near, far = (float(v) for v in parts[2])
    world = np.array([float(v) for v in parts[3]]).reshape(4, 4)
    proj = np.array([float(v) for v in parts[4]]).reshape(4, 4)
    camera = np.array([float(v) for v in parts[5]])
    m = proj @ world
    rot = np.linalg.inv(m[:3, :3])
    pos = -rot @ m[:3, 3]
    n = np.array([(sx - vx) * 2 / vw - 1, 1 - (sy - vy) * 2 / vh, (near + (far - near) * 1) / far])
    point = pos + (rot @ n) * (far * 1 + 1)
    d = point - camera
    if np.linalg.norm(d) > 0.0001:
        d = d / np.linalg.norm(d)
    print(" ".join("%.9g" % v for v in d))
