#!/usr/bin/python3
"""Reference polyhedra of placed boxes, computed with numpy.

Prints one case a line: "kind | inputs | expected". Inputs are rounded to single precision first.

  buildFromBox: matrix (16, row-major, p' = M p), box min, box max
                -> 8 points, 6 planes (nx ny nz d), 12 edges (face face point point)

The corners are the box's own corners carried by the matrix, named by where they sit: the minimum-z ring
goes min -> +y -> +x+y -> +x, the maximum-z ring repeats it. Every plane and edge is checked here against the
corners before it is printed: each face plane holds its four corners and has the other four behind it, and
each edge's two points lie on both of its faces.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from referenceOutput import emit, f32, rotation  # noqa: E402

rng = np.random.default_rng(20261219)


RING = [(0, 0), (0, 1), (1, 1), (1, 0)]  # (x high?, y high?) around the bottom face
# Face i of the sides lies between ring corners i and i + 1; then bottom and top.
FACE_AXIS = [(0, -1), (1, +1), (0, +1), (1, -1), (2, -1), (2, +1)]


def polyhedron(m, lo, hi):
    pts = []
    for zi in (0, 1):
        for xi, yi in RING:
            local = np.array([(lo, hi)[xi][0], (lo, hi)[yi][1], (lo, hi)[zi][2], 1.0])
            pts.append((m @ local)[:3])
    pts = np.array(pts)
    planes = []
    for axis, sign in FACE_AXIS:
        n = sign * m[:3, axis] / np.linalg.norm(m[:3, axis])
        # The face of this axis and sign holds the corners whose coordinate is at that end.
        on = pts[[i for i in range(8) if face_holds(i, axis, sign)]]
        planes.append(np.append(n, -np.dot(n, on[0])))
    planes = np.array(planes)
    for f, (axis, sign) in enumerate(FACE_AXIS):
        for i in range(8):
            d = np.dot(planes[f][:3], pts[i]) + planes[f][3]
            assert (abs(d) < 1e-3) if face_holds(i, axis, sign) else (d < -1e-3)
    edges = []
    for i in range(4):
        nxt, prv = (i + 1) % 4, (i + 3) % 4
        edges += [(i, 4, i, nxt), (5, i, i + 4, nxt + 4), (prv, i, i, i + 4)]
    for fa, fb, pa, pb in edges:
        for f in (fa, fb):
            assert face_holds(pa, *FACE_AXIS[f]) and face_holds(pb, *FACE_AXIS[f])
    assert len({frozenset(e[2:]) for e in edges}) == 12
    return pts, planes, np.array(edges, dtype=np.float64)


def face_holds(corner, axis, sign):
    xi, yi = RING[corner % 4]
    bit = (xi, yi, corner // 4)[axis]
    return bit == (1 if sign > 0 else 0)


cases = [(np.eye(4), f32([-1, -2, -3]), f32([1, 2, 3]))]
for _ in range(30):
    m = np.eye(4)
    m[:3, :3] = rotation(rng.normal(size=3), rng.uniform(-np.pi, np.pi)) @ np.diag(rng.uniform(0.3, 3.0, size=3))
    m[:3, 3] = rng.uniform(-50, 50, size=3)
    lo = rng.uniform(-5, 5, size=3)
    cases.append((f32(m), f32(lo), f32(lo + rng.uniform(0.1, 6, size=3))))
for m, lo, hi in cases:
    pts, planes, edges = polyhedron(m, lo, hi)
    emit("buildFromBox", np.concatenate([m.ravel(), lo, hi]), np.concatenate([pts.ravel(), planes.ravel(), edges.ravel()]))
