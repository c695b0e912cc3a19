#!/usr/bin/python3
"""Mesh tangents and bounds computed with numpy from the formulas alone, as references for the engine's.

  meshReference.py < mesh.json

The mesh: positions, normals, texCoords (fewer than the positions: the rest count as (0, 0)), primitives
([start, count, material word]; the top two bits of the word give the kind: 0 list, 1 strip, 2 fan),
indices, transform (16 row-major values), frame and verticesPerFrame. Prints JSON: tangents ([x, y, z, w]
per position), box (min then max), center and radius of the frame's points (frame < 0: all points) under
the transform, and encoded (per normal, the index of the row of "table" closest by dot product) when the
input has a table.
"""
import json
import sys

import numpy as np


def triangles(mesh):
    indices = mesh["indices"]
    for start, count, material in mesh["primitives"]:
        e = indices[start:start + count]
        kind = (material >> 30) & 3
        if kind == 0:
            for k in range(0, count - count % 3, 3):
                yield e[k], e[k + 1], e[k + 2]
        elif kind == 1:
            for k in range(2, count):
                yield e[k - 2], e[k - 1], e[k]
        elif kind == 2:
            for k in range(2, count):
                yield e[0], e[k - 1], e[k]


def tangents(mesh):
    P = np.array(mesh["positions"], dtype=np.float64)
    N = np.array(mesh["normals"], dtype=np.float64)
    n = len(P)
    U = np.zeros((n, 2))
    uv = np.array(mesh["texCoords"], dtype=np.float64).reshape(-1, 2)
    U[:len(uv)] = uv
    S = np.zeros((n, 3))
    T = np.zeros((n, 3))
    for a, b, c in triangles(mesh):
        x1, x2 = P[b] - P[a], P[c] - P[a]
        s1, t1 = U[b] - U[a]
        s2, t2 = U[c] - U[a]
        d = s1 * t2 - s2 * t1
        if abs(d) < 0.0001:
            continue
        r = 1.0 / d
        sdir = (t2 * x1 - t1 * x2) * r
        tdir = (s1 * x2 - s2 * x1) * r
        for v in (a, b, c):
            S[v] += sdir
            T[v] += tdir
    out = []
    for i in range(n):
        t, nrm = S[i], N[i]
        v = t - nrm * np.dot(nrm, t)
        length = np.linalg.norm(v)
        if length > 0:
            v = v / length
        w = -1.0 if np.dot(np.cross(nrm, t), T[i]) < 0 else 1.0
        out.append([float(v[0]), float(v[1]), float(v[2]), w])
    return out


def bounds(mesh):
    P = np.array(mesh["positions"], dtype=np.float64)
    frame, per = mesh.get("frame", -1), mesh.get("verticesPerFrame", 0)
    if frame >= 0:
        P = P[frame * per:frame * per + per]
    if len(P) == 0:
        return [0.0] * 6, [0.0] * 3, 0.0
    M = np.array(mesh.get("transform", list(np.eye(4).flatten())), dtype=np.float64).reshape(4, 4)
    Q = P @ M[:3, :3].T + M[:3, 3]
    lo, hi = Q.min(axis=0), Q.max(axis=0)
    mid = (lo + hi) / 2
    radius = float(np.sqrt(((Q - mid) ** 2).sum(axis=1).max()))
    return list(map(float, lo)) + list(map(float, hi)), list(map(float, mid)), radius


def main():
    mesh = json.load(sys.stdin)
    box, center, radius = bounds(mesh)
    result = {"tangents": tangents(mesh), "box": box, "center": center, "radius": radius}
    if "table" in mesh:
        table = np.array(mesh["table"], dtype=np.float64)
        normals = np.array(mesh["normals"], dtype=np.float64)
        result["encoded"] = [int(np.argmax(table @ n)) for n in normals]
    print(json.dumps(result))


if __name__ == "__main__":
    main()
