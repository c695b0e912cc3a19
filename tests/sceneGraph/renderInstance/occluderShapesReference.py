#!/usr/bin/env python3
"""The occluder shapes built from their construction rules, one vertex per line as "x y z".

  box     the 36 vertices of the unit box: corner i has x, y, z = +0.5 where bits 2, 1, 0 of i are set (else
          -0.5); each face (a, b, c, d) gives the triangles (a, b, d) and (b, d, c)
  sphere  the 128 triangles of the octahedron subdivided twice, every new point pushed onto the unit
          sphere; each triangle wound like the box's (its right-hand normal points into the solid)
"""
import itertools
import sys

import numpy as np

BOX_FACES = [(0, 4, 6, 2), (0, 2, 3, 1), (0, 1, 5, 4), (3, 2, 6, 7), (7, 6, 4, 5), (3, 7, 5, 1)]


def box():
    def corner(i):
        return [0.5 if i & bit else -0.5 for bit in (4, 2, 1)]

    out = []
    for a, b, c, d in BOX_FACES:
        out.extend(corner(i) for i in (a, b, d, b, d, c))
    return out


def octahedron():
    """The eight faces, one per octant, wound so that the normal points towards the centre."""
    faces = []
    for sx, sy, sz in itertools.product((1, -1), repeat=3):
        tri = [np.array([sx, 0, 0], float), np.array([0, sy, 0], float), np.array([0, 0, sz], float)]
        normal = np.cross(tri[1] - tri[0], tri[2] - tri[0])
        if np.dot(normal, tri[0]) > 0:
            tri[1], tri[2] = tri[2], tri[1]
        faces.append(tri)
    return faces


def subdivide(faces):
    out = []
    for p, q, r in faces:
        pq, qr, rp = ((u + v) / np.linalg.norm(u + v) for u, v in ((p, q), (q, r), (r, p)))
        # The four children keep their parent's winding.
        out.extend([[p, pq, rp], [pq, q, qr], [rp, qr, r], [pq, qr, rp]])
    return out


def sphere():
    faces = octahedron()
    for _ in range(2):
        faces = subdivide(faces)
    return [list(v) for tri in faces for v in tri]


def main():
    points = {"box": box, "sphere": sphere}[sys.argv[1]]()
    for p in points:
        print(" ".join(repr(float(c)) for c in p))


if __name__ == "__main__":
    main()
