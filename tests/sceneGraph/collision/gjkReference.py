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
import itertools
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../..", "support"))
from referenceOutput import emit, f32, rotation  # noqa: E402

rng = np.random.default_rng(34117)


def corners(half, m):
    local = np.array([[sx * half[0], sy * half[1], sz * half[2]] for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)])
    return local @ m[:3, :3].T + m[:3, 3]


def edges(half, m):
    c = corners(half, m)
    # Corners differ in exactly one sign along an edge.
    return [(c[i], c[j]) for i, j in itertools.combinations(range(8), 2) if bin(i ^ j).count("1") == 1]


def point_to_box(p, half, m):
    local = m[:3, :3].T @ (p - m[:3, 3])
    return np.linalg.norm(local - np.clip(local, -half, half))


def segment_distance(p0, p1, q0, q1):
    d1, d2, r = p1 - p0, q1 - q0, p0 - q0
    a, e, f = d1 @ d1, d2 @ d2, d2 @ r
    c, b = d1 @ r, d1 @ d2
    denom = a * e - b * b
    s = np.clip((b * f - c * e) / denom, 0, 1) if denom > 1e-12 else 0.0
    t = (b * s + f) / e
    if t < 0:
        t, s = 0.0, np.clip(-c / a, 0, 1)
    elif t > 1:
        t, s = 1.0, np.clip((b - c) / a, 0, 1)
    return np.linalg.norm((p0 + d1 * s) - (q0 + d2 * t))


def brute_distance(ha, ma, hb, mb):
    best = min(point_to_box(p, hb, mb) for p in corners(ha, ma))
    best = min(best, min(point_to_box(p, ha, ma) for p in corners(hb, mb)))
    for ea in edges(ha, ma):
        for eb in edges(hb, mb):
            best = min(best, segment_distance(ea[0], ea[1], eb[0], eb[1]))
    return best


def overlap(ha, ma, hb, mb):
    axes = [ma[:3, i] for i in range(3)] + [mb[:3, i] for i in range(3)]
    axes += [np.cross(ma[:3, i], mb[:3, j]) for i in range(3) for j in range(3)]
    ca, cb = corners(ha, ma), corners(hb, mb)
    for axis in axes:
        if np.linalg.norm(axis) < 1e-9:
            continue
        pa, pb = ca @ axis, cb @ axis
        if pa.max() < pb.min() or pb.max() < pa.min():
            return False
    return True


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
