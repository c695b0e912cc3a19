#!/usr/bin/python3
"""An outside reference for the static shape's collision, by brute force over every triangle in double
precision. One JSON request on standard input:

  {"triangles": [[x0, y0, z0, x1, y1, z1, x2, y2, z2], ...]   object-space triangles as the shape file
                                                              has them; a face's front is the side its
                                                              corners turn clockwise from
   "matrix": [16 row-major values], "scale": [sx, sy, sz]     where the object stands
   "rays": [[sx, sy, sz, ex, ey, ez], ...]                    world-space segments
   "boxes": [[x0, y0, z0, x1, y1, z1], ...]                   world-space boxes
   "world": {"points": [[x, y, z], ...], "triangles": [[i, j, k], ...]}}   what a physics world was given

Answers, a line each: per ray "hit T" (the nearest triangle the segment enters from its front, T the
fraction of the segment) or "miss"; per box "box N x0 y0 z0 x1 ... z2 ..." (the N triangles that meet it,
touching counts, in ascending order, by their world-space corners); then for the world "world ok" when its triangles are the object's triangles in world space, each
with its corners in the opposite turn (a physics world's front faces turn counter-clockwise), or "world"
and the first problem.
"""
import json
import sys

import numpy as np


def placed(request):
    m = np.array(request["matrix"], dtype=float).reshape(4, 4)
    s = np.array(request["scale"], dtype=float)
    tri = np.array(request["triangles"], dtype=float).reshape(-1, 3, 3) * s
    return tri @ m[:3, :3].T + m[:3, 3]


def ray(V, seg):
    o = np.array(seg[:3])
    d = np.array(seg[3:]) - o
    a, b, c = V[:, 0], V[:, 1], V[:, 2]
    n = np.cross(b - a, c - a)
    nd = n @ d
    with np.errstate(divide="ignore", invalid="ignore"):
        t = np.einsum("ij,ij->i", n, a - o) / nd
    x = o + t[:, None] * d
    inside = np.ones(len(V), dtype=bool)
    for p, q in ((a, b), (b, c), (c, a)):
        inside &= np.einsum("ij,ij->i", n, np.cross(q - p, x - p)) >= -1e-9
    # (b - a) x (c - a) points away from the side the corners turn clockwise from.
    ok = (nd > 0) & inside & (t >= 0) & (t <= 1)
    return float(t[ok].min()) if ok.any() else None


def box(V, lohi):
    lo, hi = np.array(lohi[:3]), np.array(lohi[3:])
    c, h = (lo + hi) / 2, (hi - lo) / 2
    v = V - c
    ok = np.ones(len(V), dtype=bool)
    axes = list(np.eye(3))
    edges = [v[:, 1] - v[:, 0], v[:, 2] - v[:, 1], v[:, 0] - v[:, 2]]
    per_tri = [np.cross(edges[0], edges[1])]
    for e in edges:
        for u in np.eye(3):
            per_tri.append(np.cross(np.broadcast_to(u, e.shape), e))
    for axis in axes:
        p = v @ axis
        r = np.abs(axis) @ h
        ok &= (p.min(axis=1) <= r + 1e-6) & (p.max(axis=1) >= -r - 1e-6)
    for axis in per_tri:
        p = np.einsum("tkj,tj->tk", v, axis)
        r = np.abs(axis) @ h
        ok &= (p.min(axis=1) <= r + 1e-6) & (p.max(axis=1) >= -r - 1e-6)
    return [int(i) for i in np.nonzero(ok)[0]]


def world_check(V, world):
    pts = np.array(world["points"], dtype=float)
    tris = world["triangles"]
    if len(tris) != len(V):
        return "has %d triangles, the object %d" % (len(tris), len(V))
    unmatched = list(range(len(V)))
    for i, (a, b, c) in enumerate(tris):
        if max(a, b, c) >= len(pts):
            return "triangle %d indexes past the points" % i
        t = pts[[a, b, c]]
        found = None
        # The world's front faces turn counter-clockwise: the file's corners in the opposite turn, from any
        # of the three.
        u = V[:, [0, 2, 1]]
        for j in unmatched:
            if any(all(np.abs(t[k] - u[j][(k + r) % 3]).max() < 1e-4 for k in range(3)) for r in range(3)):
                found = j
                break
        if found is None:
            return "triangle %d %s is none of the object's in the opposite turn" % (i, t.tolist())
        unmatched.remove(found)
    return "ok"


def main():
    request = json.load(sys.stdin)
    V = placed(request)
    for seg in request.get("rays", []):
        t = ray(V, seg)
        print("miss" if t is None else "hit %.9g" % t)
    for b in request.get("boxes", []):
        met = box(V, b)
        print(" ".join(["box", str(len(met))] + ["%.9g" % x for i in met for x in V[i].ravel()]))
    if "world" in request:
        print("world " + world_check(V, request["world"]))


if __name__ == "__main__":
    main()
