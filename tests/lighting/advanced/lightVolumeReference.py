#!/usr/bin/env python3
"""Checks the light volume meshes of the advanced light manager as the device holds them.

Standard input: "sphere <triangle count> <vertex bytes hex>" and "cone <triangle count> <vertex bytes hex>
<index bytes hex>" lines. Vertices are 16 bytes: three little-endian floats and a colour (B, G, R, A bytes).
The script builds both meshes from their own description, compares, and prints "ok" or one line a problem.

sphere: the octahedron with corners on the axes, each triangle split in four through its edge midpoints
        pushed onto the unit sphere, three times; every triangle's three corners as three vertices, each
        face clockwise seen from outside (Direct3D's front faces), its children wound as it is.
cone:   apex at the origin, then 16 rim points (cos a, sin a, -1) for a = 45 - 22.5 (k - 1) degrees; the side
        triangles (0, k, k + 1) wrapping to 1, then the cap triangles (1, m + 2, m + 1) for m = 1..14.
"""
import sys

import numpy as np

TOLERANCE = 1e-5


def vertices(hexText):
    raw = bytes.fromhex(hexText)
    if len(raw) % 16:
        raise ValueError('vertex bytes not a multiple of 16')
    points = np.frombuffer(raw, dtype='<f4').reshape(-1, 4)[:, :3].astype(np.float64)
    colours = np.frombuffer(raw, dtype=np.uint8).reshape(-1, 16)[:, 12:16]
    return points, colours


def octahedronSphere(level):
    axes = [np.array(v, dtype=np.float64) for v in
            [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]]
    triangles = []
    # The eight faces, each clockwise seen from outside.
    for x in (0, 1):
        for y in (2, 3):
            for z in (4, 5):
                a, b, c = axes[x], axes[y], axes[z]
                if np.dot(np.cross(b - a, c - a), a + b + c) > 0:
                    b, c = c, b
                triangles.append((a, b, c))
    for _ in range(level):
        finer = []
        for a, b, c in triangles:
            ab, bc, ca = [(p + q) / np.linalg.norm(p + q) for p, q in ((a, b), (b, c), (c, a))]
            finer += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
        triangles = finer
    return triangles


def canonical(triangle):
    """The triangle as rounded corners, rotated (winding kept) so the smallest corner comes first."""
    corners = [tuple(np.round(p, 4) + 0.0) for p in triangle]
    start = corners.index(min(corners))
    return tuple(corners[start:] + corners[:start])


def checkWhite(colours, problems):
    if (colours != 255).any():
        problems.append('vertex colours are not all white')


def sphere(count, hexText, problems):
    points, colours = vertices(hexText)
    checkWhite(colours, problems)
    want = octahedronSphere(3)
    if count != len(want) or len(points) != 3 * len(want):
        problems.append('sphere: %d triangles, %d vertices; expected %d and %d'
                        % (count, len(points), len(want), 3 * len(want)))
        return
    if np.abs(np.linalg.norm(points, axis=1) - 1.0).max() > TOLERANCE:
        problems.append('sphere: a vertex off the unit sphere')
    got = sorted(canonical(points[i:i + 3]) for i in range(0, len(points), 3))
    expected = sorted(canonical(t) for t in want)
    if got != expected:
        missing = len(set(expected) - set(got))
        problems.append('sphere: %d of the triangles differ from the subdivided octahedron' % missing)


def cone(count, vertexHex, indexHex, problems):
    points, colours = vertices(vertexHex)
    checkWhite(colours, problems)
    angles = np.radians(45.0 - 22.5 * np.arange(16))
    want = np.vstack([[0.0, 0.0, 0.0], np.column_stack([np.cos(angles), np.sin(angles), -np.ones(16)])])
    if points.shape != want.shape or np.abs(points - want).max() > TOLERANCE:
        problems.append('cone vertices %s, expected %s' % (points.tolist(), want.tolist()))
    indices = list(np.frombuffer(bytes.fromhex(indexHex), dtype='<u2'))
    expected = []
    for k in range(1, 17):
        expected += [0, k, k + 1 if k < 16 else 1]
    for m in range(1, 15):
        expected += [1, m + 2, m + 1]
    if count != 30 or indices != expected:
        problems.append('cone: %d triangles, indices %s; expected 30 and %s' % (count, indices, expected))


def main():
    problems = []
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == 'sphere':
            sphere(int(words[1]), words[2], problems)
        elif words[0] == 'cone':
            cone(int(words[1]), words[2], words[3], problems)
        else:
            problems.append('unknown line: ' + words[0])
    print('\n'.join(problems) if problems else 'ok')


if __name__ == '__main__':
    main()
