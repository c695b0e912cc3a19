#!/usr/bin/python3
"""Reference distances between placed boxes, by brute force with numpy.

Prints one case a line: "kind | inputs | expected". Inputs are rounded to single precision first; matrices
are row-major 4x4 (p' = M p) with the translation in the fourth column.

  boxDistance: half sizes of a, matrix of a, half sizes of b, matrix of b  ->  distance
  boxOverlap:  the same for boxes that overlap                             ->  0
  hullToSlab:  matrix of a hull piece (rotation times a non-uniform scale, and a translation), matrix
               of a thin wide box b of half sizes (0.5, 50, 50), then the hull's vertices in its own
               frame  ->  distance, the slab's first axis (from the hull towards it)

The distance of two separated boxes is the least of: each corner of one box clamped into the other box
(in that box's own frame), and the distance between every edge of one and every edge of the other.
Overlap is decided by the fifteen separating axes of two boxes.
"""
import os
import sys

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, "../..", "support")]
from boxGeometry import brute_distance, overlap  # noqa: E402
from referenceOutput import emit, f32, rotation  # noqa: E402

rng = np.random.default_rng(34117)


def placement(spread):
    m = np.eye(4)
    m[:3, :3] = rotation(rng.normal(size=3), rng.uniform(-np.pi, np.pi))
    m[:3, 3] = rng.uniform(-spread, spread, size=3)
    return f32(m)


separated = overlapping = 0
while separated < 60 or overlapping < 15:
    ha, hb = f32(rng.uniform(0.2, 3.0, size=3)), f32(rng.uniform(0.2, 3.0, size=3))
    ma, mb = placement(6.0), placement(6.0)
    inputs = np.concatenate([ha, ma.ravel(), hb, mb.ravel()])
    if overlap(ha, ma, hb, mb):
        if overlapping < 15:
            overlapping += 1
            emit("boxOverlap", inputs, [0.0])
    elif separated < 60:
        separated += 1
        emit("boxDistance", inputs, [brute_distance(ha, ma, hb, mb)])


# A prism with a skewed top, placed with a rotation times a non-uniform scale, faces a thin wide box turned
# to any side. The nearest point of the hull is its vertex furthest along the box's first axis (towards the box), and the
# box is so wide that its face covers it: the distance is the gap between that vertex and the face plane.
prism = np.array([[1.0, 0.0, -0.6], [-0.5, 0.866, -0.6], [-0.5, -0.866, -0.6],
                  [0.7, 0.2, 0.8], [-0.4, 0.6, 0.7], [-0.3, -0.7, 0.9]])
for _ in range(30):
    ma = np.eye(4)
    ma[:3, :3] = rotation(rng.normal(size=3), rng.uniform(-np.pi, np.pi)) @ np.diag(rng.uniform(0.3, 3.0, 3))
    ma[:3, 3] = rng.uniform(-3.0, 3.0, size=3)
    ma = f32(ma)
    placed = prism @ ma[:3, :3].T + ma[:3, 3]
    mb = np.eye(4)
    mb[:3, :3] = rotation(rng.normal(size=3), rng.uniform(-np.pi, np.pi))
    n = mb[:3, 0]
    gap = rng.uniform(0.2, 2.0)
    across = ma[:3, 3] - n * (ma[:3, 3] @ n)
    mb[:3, 3] = across + n * ((placed @ n).max() + gap + 0.5)
    mb = f32(mb)
    n = mb[:3, 0]
    face = n @ mb[:3, 3] - 0.5 * np.linalg.norm(n)
    n_unit = n / np.linalg.norm(n)
    distance = (face - placed @ n).min() / np.linalg.norm(n)
    emit("hullToSlab", np.concatenate([ma.ravel(), mb.ravel(), f32(prism).ravel()]), [distance, *n_unit])
