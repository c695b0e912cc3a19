#!/usr/bin/python3
"""An outside reference for a game shape's collision details, by brute force in double precision. One JSON
request on standard input, with the details' object-space triangles ("[[x0, y0, z0, x1, ..., z2], ...]",
each turning clockwise seen from its front) and where the shape stands:

  {"details": [[triangles of one detail], ...], "matrix": [16 row-major values], "scale": [sx, sy, sz],
   one of:
   "rays": [[sx, sy, sz, ex, ey, ez], ...]       world-space segments: per ray "hit T PX PY PZ NX NY NZ"
                                                 (the nearest front face the segment enters over all the
                                                 details, its world point and unit normal) or "miss"
   "polys": true                                 every triangle of every detail in world space, a line each:
                                                 "tri x0 y0 z0 x1 y1 z1 x2 y2 z2"
   "supports": [[dx, dy, dz], ...]               object-space directions against the first detail's hull
                                                 (its distinct corners in first-use order): per direction
                                                 "support I" (the first corner of the largest dot product),
                                                 then its neighbourhood placed by the matrix (scale folded
                                                 in): "vertex x y z" per corner, "edge" and both ends per
                                                 edge, "face nx ny nz" and the three corners per face
   "boxes": [{"detail": I, "matrix": [...], "half": [hx, hy, hz]}, ...]
                                                 per box (centred on its matrix) the distance from detail
                                                 I's solid, placed: "distance D"}

The neighbourhood of a corner: the faces that hold it, then in one ascending pass every face nearly
coplanar (normals' dot above 0.999) with one listed already; their corners and edges.
"""
import json
import sys

import numpy as np


def f32(x):
    return float(np.float32(x))


def placed_matrix(request):
    m = np.array(request["matrix"], dtype=float).reshape(4, 4)
    s = np.array(request["scale"], dtype=float)
    a = m.copy()
    a[:3, :3] = m[:3, :3] * s  # columns scaled: the object's scale, then its transform
    return a


def world(tris, a):
    t = np.array(tris, dtype=float).reshape(-1, 3, 3)
    return t @ a[:3, :3].T + a[:3, 3]


def ray(V, seg):
    o = np.array(seg[:3])
    d = np.array(seg[3:]) - o
    a, b, c = V[:, 0], V[:, 1], V[:, 2]
    n = np.cross(b - a, c - a)  # into the solid
    nd = n @ d
    with np.errstate(divide="ignore", invalid="ignore"):
        t = np.einsum("ij,ij->i", n, a - o) / nd
    x = o + t[:, None] * d
    inside = np.ones(len(V), dtype=bool)
    for p, q in ((a, b), (b, c), (c, a)):
        inside &= np.einsum("ij,ij->i", n, np.cross(q - p, x - p)) >= -1e-9
    ok = (nd > 0) & inside & (t >= 0) & (t <= 1)
    if not ok.any():
        return None
    i = int(np.nonzero(ok)[0][np.argmin(t[ok])])
    normal = -n[i] / np.linalg.norm(n[i])
    return t[i], o + t[i] * d, normal


def hull(tris):
    corners, faces = [], []
    for t in tris:
        face = []
        for k in range(3):
            p = tuple(f32(x) for x in t[3 * k:3 * k + 3])
            if p not in corners:
                corners.append(p)
            face.append(corners.index(p))
        faces.append(face)
    P = np.array(corners)
    normals = [-np.cross(P[b] - P[a], P[c] - P[a]) for a, b, c in faces]
    normals = [n / np.linalg.norm(n) for n in normals]
    return P, faces, normals


def neighbourhood(v, faces, normals):
    listed = [j for j, f in enumerate(faces) if v in f]
    for j in range(len(faces)):
        if j not in listed and any(normals[j] @ normals[l] > 0.999 for l in listed):
            listed.append(j)
    return listed


def point_triangle(p, tri):
    a, b, c = tri
    n = np.cross(b - a, c - a)
    n = n / np.linalg.norm(n)
    q = p - (p - a) @ n * n
    inside = all(np.cross(y - x, q - x) @ n >= 0 for x, y in ((a, b), (b, c), (c, a))) or \
        all(np.cross(y - x, q - x) @ n <= 0 for x, y in ((a, b), (b, c), (c, a)))
    if inside:
        return abs((p - a) @ n)
    return min(segment_segment(p, p, x, y) for x, y in ((a, b), (b, c), (c, a)))


def segment_segment(p0, p1, q0, q1):
    # Dense enough sampling is not needed: minimise exactly over the two parameters.
    d1, d2, r = p1 - p0, q1 - q0, p0 - q0
    a, e, f = d1 @ d1, d2 @ d2, d2 @ r
    if a < 1e-18 and e < 1e-18:
        return np.linalg.norm(r)
    if a < 1e-18:
        s, t = 0.0, np.clip(f / e, 0, 1)
    else:
        c = d1 @ r
        if e < 1e-18:
            t, s = 0.0, np.clip(-c / a, 0, 1)
        else:
            b = d1 @ d2
            den = a * e - b * b
            s = np.clip((b * f - c * e) / den, 0, 1) if den > 1e-18 else 0.0
            t = (b * s + f) / e
            if t < 0:
                t, s = 0.0, np.clip(-c / a, 0, 1)
            elif t > 1:
                t, s = 1.0, np.clip((b - c) / a, 0, 1)
    return np.linalg.norm(p0 + d1 * s - (q0 + d2 * t))


def solid_distance(A, B):
    """Between two convex solids apart from each other: the least of every corner against every face of
    the other and every edge against every edge."""
    def corners(T):
        return list({tuple(p) for t in T for p in t})

    def edges(T):
        return list({tuple(sorted((tuple(t[k]), tuple(t[(k + 1) % 3])))) for t in T for k in range(3)})

    best = np.inf
    for P, T in ((corners(A), B), (corners(B), A)):
        for p in P:
            for t in T:
                best = min(best, point_triangle(np.array(p), t))
    for p0, p1 in edges(A):
        for q0, q1 in edges(B):
            best = min(best, segment_segment(np.array(p0), np.array(p1), np.array(q0), np.array(q1)))
    return best


def box_triangles(half):
    h = np.array(half, dtype=float)
    v = [np.array([h[0] if c & 1 else -h[0], h[1] if c & 2 else -h[1], h[2] if c & 4 else -h[2]]) for c in range(8)]
    quads = [[0, 2, 3, 1], [4, 5, 7, 6], [0, 1, 5, 4], [2, 6, 7, 3], [0, 4, 6, 2], [1, 3, 7, 5]]
    return [[v[q[0]], v[q[1]], v[q[2]]] for q in quads] + [[v[q[0]], v[q[2]], v[q[3]]] for q in quads]


def main():
    request = json.load(sys.stdin)
    a = placed_matrix(request)
    details = request["details"]
    out = []
    if "rays" in request:
        V = np.concatenate([world(d, a) for d in details])
        for seg in request["rays"]:
            hit = ray(V, seg)
            out.append("miss" if hit is None else
                       "hit " + " ".join("%.9g" % x for x in [hit[0], *hit[1], *hit[2]]))
    if request.get("polys"):
        for d in details:
            for t in world(d, a):
                out.append("tri " + " ".join("%.9g" % x for x in t.ravel()))
    if "supports" in request:
        P, faces, normals = hull(details[0])
        for direction in request["supports"]:
            dots = P @ np.array(direction, dtype=float)
            v = int(np.nonzero(dots == dots.max())[0][0])
            out.append("support %d" % v)
            listed = neighbourhood(v, faces, normals)
            part = sorted({c for j in listed for c in faces[j]})
            for c in part:
                out.append("vertex " + " ".join("%.9g" % x for x in a[:3, :3] @ P[c] + a[:3, 3]))
            edges = sorted({tuple(sorted((faces[j][k], faces[j][(k + 1) % 3]))) for j in listed for k in range(3)})
            for e in edges:
                out.append("edge " + " ".join("%.9g" % x for c in e for x in a[:3, :3] @ P[c] + a[:3, 3]))
            for j in listed:
                n = a[:3, :3] @ normals[j]
                n = n / np.linalg.norm(n)
                out.append("face " + " ".join("%.9g" % x for x in n) + " " +
                           " ".join("%.9g" % x for c in faces[j] for x in a[:3, :3] @ P[c] + a[:3, 3]))
    for box in request.get("boxes", []):
        A = world(details[box["detail"]], a)
        m = np.array(box["matrix"], dtype=float).reshape(4, 4)
        B = [np.array(t) @ m[:3, :3].T + m[:3, 3] for t in box_triangles(box["half"])]
        out.append("distance %.9g" % solid_distance(A, B))
    print("\n".join(out))


if __name__ == "__main__":
    main()
