#!/usr/bin/env python3
"""The model views' orbit camera, worked out on its own.

  previewReference.py camera RX RZ OX OY OZ DISTANCE
      the camera matrix (16 numbers, row by row, %.5f) of a camera turned RX about x and RZ about z
      (radians) looking at (OX, OY, OZ) from DISTANCE: M = Rz * Rx, whose z rotation has the rows
      (cos, sin, 0) and (-sin, cos, 0) and whose x rotation the rows (1, 0, 0), (0, cos, sin),
      (0, -sin, cos); the position is the orbit point less M's second column times the distance.
"""
import math
import sys


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def camera(rx, rz, ox, oy, oz, distance):
    cz, sz = math.cos(rz), math.sin(rz)
    cx, sx = math.cos(rx), math.sin(rx)
    z = [[cz, sz, 0], [-sz, cz, 0], [0, 0, 1]]
    x = [[1, 0, 0], [0, cx, sx], [0, -sx, cx]]
    m = mul(z, x)
    forward = [m[0][1], m[1][1], m[2][1]]
    position = [o - f * distance for o, f in zip((ox, oy, oz), forward)]
    rows = [m[0] + [position[0]], m[1] + [position[1]], m[2] + [position[2]], [0, 0, 0, 1]]
    return " ".join("%.5f" % v for row in rows for v in row)


if __name__ == "__main__":
    if len(sys.argv) != 8 or sys.argv[1] != "camera":
        sys.exit(__doc__)
    print(camera(*(float(v) for v in sys.argv[2:])))
