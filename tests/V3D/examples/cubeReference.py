#!/usr/bin/env python3
"""The render examples' cube, worked out from its tables on its own.

  cubeReference.py coloured HX HY HZ   36 lines "x y z nx ny nz argb": corners scaled by the half size,
                                       the face normals, faces red, green, blue in pairs, as one 32-bit
                                       value in the device's order (alpha, red, green, blue from the top)
  cubeReference.py textured HX HY HZ   36 lines "x y z nx ny nz u v"
"""
import sys

CORNERS = [(1, -1, -1), (1, -1, 1), (1, 1, -1), (1, 1, 1), (-1, -1, -1), (-1, 1, -1), (-1, -1, 1), (-1, 1, 1)]
NORMALS = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
FACES = [[3, 0, 1, 2, 0, 3], [7, 4, 5, 6, 4, 7], [3, 5, 2, 7, 5, 3], [1, 4, 6, 0, 4, 1], [3, 6, 7, 1, 6, 3],
         [2, 4, 0, 5, 4, 2]]
UVS = [(0, 0), (0, -1), (1, 0), (1, -1)]


def main(kind, half):
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]
    for face in range(6):
        order = [3, 0, 1, 2, 0, 3] if face in (0, 3, 4) else [1, 2, 0, 3, 2, 1]
        for i, corner in enumerate(FACES[face]):
            p = [c * h for c, h in zip(CORNERS[corner], half)]
            n = NORMALS[face]
            if kind == "coloured":
                r, g, b = colours[face // 2]
                tail = "%d" % (255 << 24 | r << 16 | g << 8 | b)
            else:
                tail = "%g %g" % UVS[order[i]]
            print("%g %g %g %g %g %g %s" % (*p, *n, tail))


if __name__ == "__main__":
    main(sys.argv[1], [float(v) for v in sys.argv[2:5]])
