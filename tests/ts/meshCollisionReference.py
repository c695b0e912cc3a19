#!/usr/bin/python3
"""Mesh collision references, written from the rules alone.

  meshCollisionReference.py hull < mesh.json       hull planes and the segment clip, in float32
  meshCollisionReference.py triangles < mesh.json  nearest triangle of a frame met from either side, double
  meshCollisionReference.py convex < mesh.json     the thin tetrahedra of the triangles that meet a box
  meshCollisionReference.py localbox < mesh.json   the triangles that meet a box carried into mesh space

mesh.json: positions (every frame's, [x, y, z]), primitives ([start, count, material word]; top two bits
0 a triangle list, else walked as a strip), indices, verticesPerFrame, frameCount, and per mode: segments
([sx, sy, sz, ex, ey, ez]) with frame; or box ([min x, y, z, max x, y, z]) with matrix (16 row-major
values) for convex.

hull prints "planes <per frame>", one "plane nx ny nz k" each, then per segment "hit <t> <plane>" or "miss".
triangles prints per segment "hit <t> <triangle in walk order> nx ny nz" or "miss".
convex prints per triangle that meets the box, ascending: "piece <triangle> p0 p1 p2 apex (x y z each)
plane nx ny nz d box min max".
localbox takes box and matrix, the mesh-to-box-space transform; it carries the box's corners into mesh
space by the inverse, takes the box around them and prints "touched <triangle>..." of the records (the
walk's triangles, reversed) that meet it.
"""
import json
import sys

import numpy as np

from opcodeReference import box_hits

f32 = np.float32


def walk(mesh, skip_degenerate):
    """(primitive material, a, b, c) per triangle: lists by whole triples, strips e0 e1 e2, e2 e1 e3, ..."""
    idx = mesh["indices"]
    for start, count, word in mesh["primitives"]:
        e = idx[start:start + count]
        material = word & 0x0FFFFFFF
        if (word >> 30) == 0:
            for k in range(0, len(e) - len(e) % 3, 3):
                yield material, e[k], e[k + 1], e[k + 2]
            continue
        if len(e) < 3:
            continue
        kept = [e[0], e[1]]
        for k in range(2, len(e)):
            a, b, c = kept[0], kept[1], e[k]
            if not skip_degenerate or (a != b and b != c and a != c):
                yield material, a, b, c
            kept[k % 2] = c


def cross32(a, b):
    return np.array([f32(a[1] * b[2]) - f32(a[2] * b[1]), f32(a[2] * b[0]) - f32(a[0] * b[2]),
                     f32(a[0] * b[1]) - f32(a[1] * b[0])], dtype=f32)


def dot32(a, b):
    return f32(f32(f32(a[0] * b[0]) + f32(a[1] * b[1])) + f32(a[2] * b[2]))


def hull(mesh, P):
    normals, dists, materials = [], [], []

    def add(a, b, c):
        A, B, C = P[a], P[b], P[c]
        n = cross32(C - A, B - A)
        if dot32(n, n) < f32(0.001):
            n = cross32(A - B, C - B)
        if dot32(n, n) < f32(0.001):
            n = cross32(B - C, A - C)
        if dot32(n, n) < f32(0.001):
            return False
        n = n * (f32(1) / np.sqrt(dot32(n, n)))
        k = dot32(n, A)
        for m, d in zip(normals, dists):
            if dot32(n, m) > f32(0.99) and abs(f32(k - d)) < f32(0.01):
                return False
        normals.append(n)
        dists.append(k)
        return True

    vpf = mesh["verticesPerFrame"]
    frames = min(mesh["frameCount"], len(P) // vpf if vpf > 0 else 1)
    ppf = 0
    for f in range(frames):
        for material, a, b, c in walk(mesh, False):
            if add(f * vpf + a, f * vpf + b, f * vpf + c) and f == 0:
                materials.append(material)
        if f == 0:
            ppf = len(normals)
        target = ppf * (f + 1)
        while len(normals) < target:
            normals.append(normals[-1])
            dists.append(dists[-1])
        while ppf * (f + 1) < len(normals):
            for g in range(f - 1, -1, -1):
                normals.insert((g + 1) * ppf, normals[(g + 1) * ppf - 1])
                dists.insert((g + 1) * ppf, dists[(g + 1) * ppf - 1])
                if g == 0:
                    materials.append(materials[-1])
            ppf += 1
    return normals, dists, materials, ppf


def clip(normals, dists, p0, ppf, s, e):
    """The entry and exit fractions kept as numerator and denominator, moved plane by plane."""
    S = [f32(-0.01), f32(1)]
    E = [f32(1.01), f32(1)]
    sigma = f32(-1)
    active = S
    hit_plane, found = 0, False
    for i in range(p0, p0 + ppf):
        d1 = f32(dot32(normals[i], s) - dists[i])
        d2 = f32(dot32(normals[i], e) - dists[i])
        if f32(d1 * d2) > 0:
            if d1 > 0:
                return None
            continue
        num, den = abs(d1), abs(f32(d1 - d2))
        if f32(sigma * d1) >= 0:
            sigma = -sigma
            active = E if active is S else S
        miss = (f32(f32(num * E[1]) * sigma) < f32(f32(E[0] * den) * sigma) and
                f32(f32(num * S[1]) * sigma) < f32(f32(S[0] * den) * sigma))
        if f32(f32(num * active[1]) * sigma) < f32(f32(active[0] * den) * sigma) and not miss:
            active[0], active[1] = num, den
            if active is S:
                hit_plane, found = i, True
        elif miss:
            return None
    if not found:
        return None
    return float(S[0] / S[1]), hit_plane


def main():
    mode = sys.argv[1]
    mesh = json.load(sys.stdin)
    P = np.array(mesh["positions"], dtype=f32).reshape(-1, 3)
    if mode == "hull":
        normals, dists, materials, ppf = hull(mesh, P)
        print("planes", ppf)
        for n, k in zip(normals, dists):
            print("plane", *(repr(float(v)) for v in n), repr(float(k)))
        print("materials", *materials)
        frames = len(normals) // ppf if ppf else 0
        for seg in mesh["segments"]:
            s, e = np.array(seg[:3], dtype=f32), np.array(seg[3:], dtype=f32)
            f = min(max(mesh["frame"], 0), frames - 1) if frames else 0
            r = clip(normals, dists, f * ppf, ppf, s, e) if ppf else None
            print("miss" if r is None else "hit %r %d" % r)
    elif mode == "triangles":
        D = P.astype(np.float64)
        vpf = mesh["verticesPerFrame"]
        o = mesh["frame"] * vpf
        tris = [(a, b, c) for _, a, b, c in walk(mesh, True)]
        for seg in mesh["segments"]:
            s, e = np.array(seg[:3]), np.array(seg[3:])
            d = e - s
            best, which = np.inf, -1
            for j, (a, b, c) in enumerate(tris):
                A, B, C = D[o + a], D[o + b], D[o + c]
                n = np.cross(B - A, C - A)
                nd = n @ d
                if nd == 0:
                    continue
                t = n @ (A - s) / nd
                if not 0 <= t <= 1:
                    continue
                x = s + t * d
                sides = [n @ np.cross(q - p, x - p) for p, q in ((A, B), (B, C), (C, A))]
                if min(sides) >= 0 and t < best:
                    best, which = t, j
            if which < 0:
                print("miss")
                continue
            a, b, c = tris[which]
            A, B, C = D[o + a], D[o + b], D[o + c]
            n = np.cross(C - A, B - A)
            n /= np.linalg.norm(n)
            print("hit", repr(best), which, *(repr(v) for v in n))
    elif mode == "localbox":
        M = np.array(mesh["matrix"], dtype=np.float64).reshape(4, 4)
        inverse = np.linalg.inv(M)
        lo, hi = np.array(mesh["box"][:3]), np.array(mesh["box"][3:])
        corners = np.array([[x, y, z, 1.0] for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2])])
        local = (inverse @ corners.T).T[:, :3]
        llo, lhi = local.min(axis=0), local.max(axis=0)
        records = [(c, b, a) for _, a, b, c in walk(mesh, True)]
        V = P.astype(np.float64)[np.array(records, dtype=np.int64).reshape(-1, 3)]
        print("touched", *box_hits(V, list((llo + lhi) / 2) + list((lhi - llo) / 2)))
    elif mode == "convex":
        M = np.array(mesh["matrix"], dtype=np.float64).reshape(4, 4)
        records = [(c, b, a) for _, a, b, c in walk(mesh, True)]
        lo, hi = np.array(mesh["box"][:3]), np.array(mesh["box"][3:])
        V = P.astype(np.float64)[np.array(records, dtype=np.int64).reshape(-1, 3)]
        for t in box_hits(V, list((lo + hi) / 2) + list((hi - lo) / 2)):
            p = [(M @ np.append(P[i].astype(np.float64), 1.0))[:3] for i in records[t]]
            n = np.cross(p[2] - p[1], p[0] - p[1])
            n /= np.linalg.norm(n)
            d = -(n @ p[1])
            apex = (p[0] + p[1] + p[2]) / 3 - 0.15 * n
            pts = np.array(p + [apex])
            print("piece", t, *(repr(v) for v in pts.flatten()), *(repr(v) for v in n), repr(d),
                  *(repr(v) for v in pts.min(axis=0)), *(repr(v) for v in pts.max(axis=0)))


if __name__ == "__main__":
    main()
