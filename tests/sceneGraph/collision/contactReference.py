#!/usr/bin/python3
"""Reference contacts of placed boxes near each other, by a closest-feature model with numpy.

Prints one case a line: "boxContact | inputs | expected". Inputs are rounded to single precision first;
matrices are row-major 4x4 (p' = M p), rotation and translation only; the scale is the object's own.

  inputs:   half sizes of a (3), scale of a (3), matrix of a (16), the same for b, tolerance
  expected: distance, unit normal from b towards a (3), closest point on a (3), closest point on b (3),
            unique (1 when the closest points are one pair), flat (1 when every contact within the
            tolerance lies in one plane at that distance), kind (0 vertex-face, 1 edge-edge, 2 face-face,
            3 edge-face)

A scaled box is a box whose half sizes are multiplied by its scale. Every pair is separated: one of the
fifteen separating axes of two boxes parts them. Their closest features are found among every corner of
one against every face of the other (where the corner projects into the face) and every edge of one
against every edge of the other (where both closest points are inside the edges); a case is kept only
when that agrees with the brute-force distance, so that its closest features are of one of those kinds.
"""
import os
import sys

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, "../..", "support")]
from boxGeometry import brute_distance, corners, edges, faces, overlap  # noqa: E402
from referenceOutput import emit, f32, rotation  # noqa: E402

rng = np.random.default_rng(60114)
TOLERANCE = 0.2


def candidates(ha, ma, hb, mb):
    """(distance, point on a, point on b, margin) of every vertex-face and edge-edge pair; the margin is
    how far the witnesses lie inside their features (relative to the feature size)."""
    out = []
    for hp, mp, hf, mf, on_a in ((ha, ma, hb, mb, True), (hb, mb, ha, ma, False)):
        for p in corners(hp, mp):
            for n, centre, others in faces(hf, mf):
                d = n @ (p - centre)
                if d <= 0:
                    continue
                inside = min(1 - abs((p - centre) @ u) / h for u, h in others)
                if inside > 0:
                    out.append((d, p, p - d * n, inside) if on_a else (d, p - d * n, p, inside))
    for a0, a1 in edges(ha, ma):
        for b0, b1 in edges(hb, mb):
            u, w, r = a1 - a0, b1 - b0, a0 - b0
            uu, uw, ww, ur, wr = u @ u, u @ w, w @ w, u @ r, w @ r
            det = uu * ww - uw * uw
            if det < 1e-3 * uu * ww:  # nearly parallel edges meet along a line, not at a point
                continue
            s = (uw * wr - ww * ur) / det
            t = (uu * wr - uw * ur) / det
            if not (0 < s < 1 and 0 < t < 1):
                continue
            pa, pb = a0 + u * s, b0 + w * t
            out.append((np.linalg.norm(pa - pb), pa, pb, min(s, 1 - s, t, 1 - t)))
    return sorted(out, key=lambda c: c[0])


def placement(axis, angle, position):
    m = np.eye(4)
    m[:3, :3] = rotation(axis, angle)
    m[:3, 3] = position
    return f32(m)


def separate(ha, ra, hb, rb, direction, gap):
    """Matrices of a at the origin and b along the direction, so that the boxes are gap apart."""
    ma = placement(*ra, np.zeros(3))
    lo, hi = 0.0, 20.0
    for _ in range(36):
        mid = (lo + hi) / 2
        mb = placement(*rb, direction * mid)
        # The feature distances of overlapping boxes need not be 0, so overlap is tested on its own.
        if overlap(ha, ma, hb, mb) or brute_distance(ha, ma, hb, mb) < gap:
            lo = mid
        else:
            hi = mid
    return ma, placement(*rb, direction * hi)


def case(half_a, scale_a, ma, half_b, scale_b, mb, flat_kind=None):
    """The case's inputs and expected values, or None when its closest features are not clear cut; a
    flat kind (2 or 3) names a pair that touches along a face or an edge."""
    ha, hb = f32(half_a) * f32(scale_a), f32(half_b) * f32(scale_b)
    found = candidates(ha, ma, hb, mb)
    best = brute_distance(ha, ma, hb, mb)
    if overlap(ha, ma, hb, mb) or not found or abs(found[0][0] - best) > 1e-6 or best > TOLERANCE:
        return None
    d, pa, pb, margin = found[0]
    unique = len(found) == 1 or found[1][0] - d > 0.01
    flat = flat_kind is not None
    if not flat and (not unique or margin < 0.1):
        return None
    if flat:
        kind = flat_kind
    else:
        at_corner = any(np.allclose(pa, c) for c in corners(ha, ma)) or \
            any(np.allclose(pb, c) for c in corners(hb, mb))
        kind = 0 if at_corner else 1
    normal = (pa - pb) / d
    inputs = np.concatenate([half_a, scale_a, ma.ravel(), half_b, scale_b, mb.ravel(), [TOLERANCE]])
    return inputs, np.concatenate([[d], normal, pa, pb, [1 if unique else 0, 1 if flat else 0, kind]])


def random_cases(scaled, wanted):
    counts = {0: 0, 1: 0}
    while min(counts.values()) < wanted:
        half_a, half_b = f32(rng.uniform(0.3, 1.2, size=3)), f32(rng.uniform(0.3, 1.2, size=3))
        scale_a = f32(rng.uniform(0.5, 2.0, size=3)) if scaled else np.ones(3)
        scale_b = f32(rng.uniform(0.5, 2.0, size=3)) if scaled else np.ones(3)
        ra = (rng.normal(size=3), rng.uniform(-np.pi, np.pi))
        rb = (rng.normal(size=3), rng.uniform(-np.pi, np.pi))
        direction = rng.normal(size=3)
        direction /= np.linalg.norm(direction)
        ma, mb = separate(half_a * scale_a, ra, half_b * scale_b, rb, direction, rng.uniform(0.02, 0.15))
        made = case(half_a, scale_a, ma, half_b, scale_b, mb)
        if made and counts[int(made[1][-1])] < wanted:
            counts[int(made[1][-1])] += 1
            emit("boxContact", *made)


def flat_cases(scaled):
    z = np.array([0.0, 0.0, 1.0])
    x = np.array([1.0, 0.0, 0.0])
    scale_a = f32([0.5, 1.0, 2.0]) if scaled else np.ones(3)
    scale_b = f32([2.0, 1.5, 0.5]) if scaled else np.ones(3)
    half_a, half_b = f32([0.5, 0.5, 0.5]), f32([3.0, 3.0, 1.0])
    top = half_b[2] * scale_b[2]
    # A box turned about z, resting above a wider one: its four bottom corners touch.
    gap = 0.03
    ma = placement(z, np.pi / 6, [0.2, -0.1, top + half_a[2] * scale_a[2] + gap])
    mb = placement(z, 0.0, np.zeros(3))
    emit("boxContact", *case(half_a, scale_a, ma, half_b, scale_b, mb, flat_kind=2))
    # A long box turned about x, so that an edge points down, hanging over the +x side of the lower box:
    # the edge touches the face and crosses the face's edge.
    half_a = f32([2.0, 0.4, 0.4]) if not scaled else f32([4.0, 0.4, 0.2])
    gap = 0.05
    ma = placement(x, np.pi / 6, [half_b[0] * scale_b[0], 0.3, 0.0])
    lowest = corners(half_a * scale_a, ma)[:, 2].min()
    ma = placement(x, np.pi / 6, [half_b[0] * scale_b[0], 0.3, top + gap - lowest])
    emit("boxContact", *case(half_a, scale_a, ma, half_b, scale_b, mb, flat_kind=3))


for scaled in (False, True):
    random_cases(scaled, 10)
    flat_cases(scaled)
