#!/usr/bin/python3
"""The normalisation cube map of edge 4, computed with numpy from the face table alone.

Prints "face | k size | r g b r g b ..." with the texels of face k row by row. Arithmetic is single precision
throughout, as the engine's: s and t step by 2 / (size - 1) from -1, the direction is the face centre plus s
along the columns and t along the rows, it is normalised unless every squared component is at most 0.0001,
and each component c becomes the byte of 255 * (0.5 + 0.5 c) clamped to 0..255 and truncated.
"""
import numpy as np

f = np.float32
FACES = [  # centre, column axis, row axis: +X, -X, +Y, -Y, +Z, -Z
    ((1, 0, 0), (0, 0, -1), (0, -1, 0)),
    ((-1, 0, 0), (0, 0, 1), (0, -1, 0)),
    ((0, 1, 0), (1, 0, 0), (0, 0, 1)),
    ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
    ((0, 0, 1), (1, 0, 0), (0, -1, 0)),
    ((0, 0, -1), (-1, 0, 0), (0, -1, 0)),
]

size = 4
step = f(2) / f(size - 1)
for k, (centre, s_axis, t_axis) in enumerate(FACES):
    centre, s_axis, t_axis = (np.array(v, dtype=np.float32) for v in (centre, s_axis, t_axis))
    texels = []
    for i in range(size):
        t = f(i) * step - f(1)
        for j in range(size):
            s = f(j) * step - f(1)
            d = centre + s * s_axis + t * t_axis
            sq = d * d
            if np.any(sq > f(0.0001)):
                length = np.sqrt(sq[0] + sq[1] + sq[2], dtype=np.float32)
                if length > f(0.0001):
                    d = d / length
            for c in d:
                v = f(255) * (f(0.5) + f(0.5) * c)
                texels.append(int(min(max(v, f(0)), f(255))))
    print("face | %d %d | %s" % (k, size, " ".join(str(v) for v in texels)))
