#!/usr/bin/python3
"""Expected coverage of a projected shadow's texture, computed with numpy.

Usage: projectedShadowPixels.py N filter  px py pz  sx sy sz  minx miny minz  maxx maxy maxz  lx ly lz range
  The object stands unrotated at p with scale s and object box min..max, lit by one shadow-casting point
  light at l. Its triangles (object space, nine numbers a line) come on standard input.
Prints N x N alpha values (0-255) row by row, the top row first: 255 where a texel centre sees a triangle
through the shadow camera's orthographic view, 0 elsewhere; with filter 1, the mean of each texel's 3 x 3
neighbourhood with the edges clamped, as the game's shadow filter takes it. A texel whose centre lies within
1e-4 (in view units) of the outline prints -1, either answer being right there (filtered: its neighbours).

The view: the shadow camera of projectedShadowReference.py; its camera space has x to the right, y forward
and z up; the orthographic view spans x and z over [-radius, radius] and y over [0.001, 20 radius]. The
device samples as Direct3D 9 does, a texel's centre at its whole coordinates: texel (i, j) looks along y
through x = (2 i / N - 1) radius, z = (1 - 2 j / N) radius.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from projectedShadowReference import shadow  # noqa: E402
from referenceOutput import f32  # noqa: E402

EDGE = 1e-4


def covered_at(xs, zs, cams):
    """Whether each point (xs, zs) of the view sees a triangle within the depth range."""
    hit = np.zeros(xs.shape, dtype=bool)
    for cam in cams:
        a, b, c = (np.array([v[0], v[2]]) for v in cam)
        area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        if abs(area) < 1e-12:
            continue
        w1 = ((xs - a[0]) * (c[1] - a[1]) - (zs - a[1]) * (c[0] - a[0])) / area
        w2 = ((b[0] - a[0]) * (zs - a[1]) - (b[1] - a[1]) * (xs - a[0])) / area
        w0 = 1 - w1 - w2
        depth = w0 * cam[0][1] + w1 * cam[1][1] + w2 * cam[2][1]
        hit |= (w0 >= 0) & (w1 >= 0) & (w2 >= 0) & (depth > 0.001) & (depth < 20 * RADIUS[0])
    return hit


RADIUS = [1.0]


def coverage(n, camera_from_world, radius, triangles):
    """255 or 0 per texel; a texel whose centre lies on the outline (the answer changes within EDGE of it)
    is unsure. Points on an edge two triangles share are covered either way."""
    RADIUS[0] = radius
    cams = [[(camera_from_world @ np.append(v, 1.0))[:3] for v in tri] for tri in triangles]
    centres = (2 * np.arange(n) / n - 1) * radius
    xs, zs = np.meshgrid(centres, -centres)  # rows top first
    shifted = [covered_at(xs + dx, zs + dz, cams) for dx, dz in ((EDGE, 0), (-EDGE, 0), (0, EDGE), (0, -EDGE))]
    every = np.logical_and.reduce(shifted)
    some = np.logical_or.reduce(shifted)
    return np.where(every, 255.0, 0.0), some & ~every


def main():
    args = [float(a) for a in sys.argv[1:]]
    n, filtered = int(args[0]), int(args[1])
    pos, scale, bmin, bmax, lpos = (f32(args[2 + 3 * k:5 + 3 * k]) for k in range(5))
    rng = float(f32([args[17]])[0])
    result = shadow(pos, scale, bmin, bmax, [(0, lpos, np.zeros(3), rng, 1)])
    camera_from_world = result[5:21].reshape(4, 4)
    radius = result[4]
    triangles = []
    for line in sys.stdin:
        v = [float(x) for x in line.split()]
        if len(v) == 9:
            triangles.append([np.array(v[0:3]) * scale + pos, np.array(v[3:6]) * scale + pos,
                              np.array(v[6:9]) * scale + pos])
    alpha, unsure = coverage(n, camera_from_world, radius, triangles)
    if filtered:
        # A texel next to an unsure one may take either mean.
        padded = np.pad(alpha, 1, mode="edge")
        alpha = sum(padded[1 + dy:1 + dy + n, 1 + dx:1 + dx + n] for dy in (-1, 0, 1) for dx in (-1, 0, 1)) / 9
        padded = np.pad(unsure, 1, mode="edge")
        unsure = np.logical_or.reduce([padded[1 + dy:1 + dy + n, 1 + dx:1 + dx + n] for dy in (-1, 0, 1)
                                       for dx in (-1, 0, 1)])
    alpha = np.where(unsure, -1, alpha)
    for row in alpha:
        print(" ".join("%.3f" % v for v in row))


main()
