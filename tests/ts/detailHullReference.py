#!/usr/bin/python3
"""A detail hull built from the rules alone: gather, exact merge, near-coplanar faces, emit strings.

  detailHullReference.py < meshes.json

meshes.json: {"meshes": [{"positions": [[x, y, z], ...] (frame 0), "primitives": [[start, count, word]],
"indices": [...]}, ...]} in object order. Prints "vertices <count>", one "vertex x y z" each, one
"normal x y z" per face, then per vertex "emit <entries...>".

Gather: every mesh's frame-0 vertices appended, each triangle of its walk a face with the normal
normalise((a - b) x (c - b)) in float32 and corners offset by the mesh's first vertex. Merge: in vertex
order, vertices no face names are dropped; a position equal to one kept already (float equality) takes its
index; else it is kept. A vertex's string: its faces, then one ascending pass adding every face whose normal
has a float32 dot product above 0.999 with a face listed before it; the corners of those faces in list
order; their edges (smaller, larger) in list order; then F, the corners, K, the edge positions, C, each face
as its index and its corners' positions.
"""
import json
import sys

import numpy as np

from meshCollisionReference import cross32, dot32, walk

f32 = np.float32


def main():
    meshes = json.load(sys.stdin)["meshes"]
    vertices, faces = [], []
    for mesh in meshes:
        first = len(vertices)
        P = [np.array(p, dtype=f32) for p in mesh["positions"]]
        vertices.extend(P)
        for _, a, b, c in walk(mesh, True):
            A, B, C = P[a], P[b], P[c]
            n = cross32(A - B, C - B)
            sq = dot32(n, n)
            n = np.array([0, 0, 1], dtype=f32) if sq == 0 else n * (f32(1) / np.sqrt(sq))
            faces.append((n, [first + a, first + b, first + c]))

    used = set(c for _, corners in faces for c in corners)
    merged, index = [], {}
    for v, p in enumerate(vertices):
        if v not in used:
            continue
        for k, q in enumerate(merged):
            if (p == q).all():
                index[v] = k
                break
        else:
            index[v] = len(merged)
            merged.append(p)
    faces = [(n, [index[c] for c in corners]) for n, corners in faces]

    print("vertices", len(merged))
    for p in merged:
        print("vertex", *(repr(float(x)) for x in p))
    for n, _ in faces:
        print("normal", *(repr(float(x)) for x in n))
    for v in range(len(merged)):
        listed = [j for j, (_, corners) in enumerate(faces) if v in corners]
        for j in range(len(faces)):
            if j in listed:
                continue
            if any(dot32(faces[j][0], faces[l][0]) > f32(0.999) for l in listed):
                listed.append(j)
        part, edges = [], []
        for j in listed:
            for c in faces[j][1]:
                if c not in part:
                    part.append(c)
        for j in listed:
            corners = faces[j][1]
            for k in range(3):
                e = (min(corners[k], corners[(k + 1) % 3]), max(corners[k], corners[(k + 1) % 3]))
                if e not in edges:
                    edges.append(e)
        out = [len(part)] + part + [len(edges)]
        for a, b in edges:
            out += [part.index(a), part.index(b)]
        out.append(len(listed))
        for j in listed:
            out += [j] + [part.index(c) for c in faces[j][1]]
        print("emit", *out)


main()
