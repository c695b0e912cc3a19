#!/usr/bin/python3
"""Reference distances between placed boxes, by brute force with numpy.

Prints one case a line: "kind | inputs | expected". Inputs are rounded to single precision first; matrices
are row-major 4x4 (p' = M p) with the translation in the fourth column.

  boxDistance: half sizes of a, matrix of a, half sizes of b, matrix of b  ->  distance
  boxOverlap:  the same for boxes that overlap                             ->  0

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
