#!/usr/bin/python3
"""Deploy transforms, modelled with numpy: for each request line "nx ny nz" prints the transform's x and y
axes (six numbers), then, when the three columns are orthonormal, the rotation as axis x y z and angle
(else "-"). An axis and angle here name a matrix whose rows turn by the angle about the axis (the
transpose of the usual column form), as the game's transform texts do."""
import sys

import numpy as np

for line in sys.stdin:
    n = np.array([float(v) for v in line.split()])
    n = n / np.linalg.norm(n)
    along_z = abs(n[2]) > abs(n[0]) and abs(n[2]) > abs(n[1])
    reference = np.array([0.0, 1.0, 0.0]) if along_z else np.array([0.0, 0.0, 1.0])
    x = np.cross(reference, n)
    y = np.cross(n, x)
    m = np.column_stack([x, y, n])
    out = list(x) + list(y)
    if np.allclose(m.T @ m, np.eye(3), atol=1e-6):
        m = m.T
        angle = np.arccos(np.clip((np.trace(m) - 1) / 2, -1, 1))
        if angle < 1e-6:
            axis = np.array([0.0, 0.0, 1.0])
        else:
            axis = np.array([m[2, 1] - m[1, 2], m[0, 2] - m[2, 0], m[1, 0] - m[0, 1]]) / (2 * np.sin(angle))
        print(" ".join("%.9g" % v for v in out + list(axis) + [angle]))
    else:
        print(" ".join("%.9g" % v for v in out) + " -")
