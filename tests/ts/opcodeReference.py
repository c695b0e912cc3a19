#!/usr/bin/python3
"""Brute-force answers to the triangle-tree kit's queries, in double precision, from the geometry alone.

  opcodeReference.py < queries.json

Input: {"meshes": [{"points": [[x, y, z], ...], "triangles": [[i, j, k], ...],
                    "boxes": [[cx, cy, cz, ex, ey, ez], ...], "rays": [[ox, oy, oz, dx, dy, dz, maxDistance], ...]}]}
Output, one line per query in input order: "box <mesh> <triangle>..." (ascending) for each box, then
"ray <mesh> <triangle> <distance>" (triangle -1 for no hit) for each ray.

A box meets a triangle when no separating axis exists among the box's three face normals, the
triangle's normal and the nine cross products of box axes and triangle edges (touching counts). A ray
meets a triangle when it crosses the triangle's plane against the normal (b - a) x (c - a), at a
distance in [0, maxDistance], inside all three edges; of several, the nearest, then the lowest index.
"""
import json
import sys

import numpy as np


def box_hits(V, box):
    c = np.array(box[:3])
    h = np.array(box[3:])
    v0, v1, v2 = V[:, 0] - c, V[:, 1] - c, V[:, 2] - c
    ok = np.ones(len(V), dtype=bool)

    def test(p0, p1, p2, r):
        lo = np.minimum(p0, np.minimum(p1, p2))
        hi = np.maximum(p0, np.maximum(p1, p2))
        return (lo <= r) & (hi >= -r)

    for i in range(3):
        ok &= test(v0[:, i], v1[:, i], v2[:, i], h[i])
    units = np.eye(3)
    for e in (v1 - v0, v2 - v1, v0 - v2):
        for u in units:
            axis = np.cross(np.broadcast_to(u, e.shape), e)
            r = np.abs(axis) @ h
            ok &= test(np.einsum("ij,ij->i", v0, axis), np.einsum("ij,ij->i", v1, axis),
                       np.einsum("ij,ij->i", v2, axis), r)
    n = np.cross(v1 - v0, v2 - v1)
    ok &= np.abs(np.einsum("ij,ij->i", n, v0)) <= np.abs(n) @ h
    return [int(i) for i in np.nonzero(ok)[0]]


def ray_hit(V, ray):
    o = np.array(ray[:3])
    d = np.array(ray[3:6])
    max_distance = ray[6]
    a, b, c = V[:, 0], V[:, 1], V[:, 2]
    n = np.cross(b - a, c - a)
    nd = n @ d
    front = nd < 0
    with np.errstate(divide="ignore", invalid="ignore"):
        t = np.einsum("ij,ij->i", n, a - o) / nd
    x = o + t[:, None] * d
    inside = np.ones(len(V), dtype=bool)
    for p, q in ((a, b), (b, c), (c, a)):
        inside &= np.einsum("ij,ij->i", n, np.cross(q - p, x - p)) >= 0
    ok = front & inside & (t >= 0) & (t <= max_distance)
    if not ok.any():
        return [-1, 0]
    candidates = np.nonzero(ok)[0]
    best = candidates[np.argmin(t[candidates])]  # argmin takes the first, the lowest index
    return [int(best), float(t[best])]


def main():
    queries = json.load(sys.stdin)
    for m, mesh in enumerate(queries["meshes"]):
        P = np.array(mesh["points"], dtype=np.float64).reshape(-1, 3)
        T = np.array(mesh["triangles"], dtype=np.int64).reshape(-1, 3)
        V = P[T]
        for b in mesh["boxes"]:
            print("box", m, *box_hits(V, b))
        for r in mesh["rays"]:
            triangle, distance = ray_hit(V, r)
            print("ray", m, triangle, repr(distance))


if __name__ == "__main__":
    main()
