#!/usr/bin/python3
"""Reference projection matrices for the device tests, computed with numpy from the formulas alone.

Prints one case a line: "kind | inputs | expected 16 values, row-major".

The device writes its matrices for row vectors (p' = p M) and hands the engine the transpose (engine
matrices transform column vectors). With rotate, the engine matrix is multiplied on the right by the
engine's rotation of Euler angles (pi/2, 0, 0): a rotation about x by pi/2 that the engine turns clockwise
seen from the axis tip, i.e. a standard rotation by -pi/2.
"""
import numpy as np


def f32(values):
    return [float(np.float32(v)) for v in values]


def rotation_x(angle):
    c, s = np.cos(angle), np.sin(angle)
    m = np.eye(4)
    m[1, 1], m[1, 2], m[2, 1], m[2, 2] = c, -s, s, c
    return m


Z_UP = rotation_x(-np.pi / 2)


def perspective(l, r, b, t, n, f):
    return np.array([[2 * n / (r - l), 0, 0, 0],
                     [0, 2 * n / (t - b), 0, 0],
                     [(l + r) / (r - l), (t + b) / (t - b), f / (n - f), -1],
                     [0, 0, n * f / (n - f), 0]])


def ortho(l, r, b, t, n, f):
    return np.array([[2 / (r - l), 0, 0, 0],
                     [0, 2 / (t - b), 0, 0],
                     [0, 0, 1 / (n - f), 0],
                     [(l + r) / (l - r), (t + b) / (b - t), n / (n - f), 1]])


def emit(kind, inputs, matrix):
    print("%s | %s | %s" % (kind, " ".join("%.17g" % v for v in inputs),
                            " ".join("%.17g" % v for v in np.ravel(matrix))))


frusta = [(-1, 1, -1, 1, 1, 100), (-2, 3, -0.5, 1.5, 0.1, 1000), (-0.4, 0.4, -0.3, 0.3, 0.25, 50)]
for values in frusta:
    l, r, b, t, n, f = f32(values)
    m = perspective(l, r, b, t, n, f).T
    emit("perspective", (l, r, b, t, n, f, 0), m)
    emit("perspective", (l, r, b, t, n, f, 1), m @ Z_UP)

boxes = [(0, 800, 0, 600, 0, 1), (-10, 10, -5, 5, -1, 20), (2, 6, 1, 9, 0.5, 4)]
for values in boxes:
    l, r, b, t, n, f = f32(values)
    m = ortho(l, r, b, t, n, f).T
    emit("ortho", (l, r, b, t, n, f, 0), m)
    emit("ortho", (l, r, b, t, n, f, 1), m @ Z_UP)

# Field of view 90 degrees, aspect 1: the near plane spans -1 to 1 at n = 1.
for fov, aspect, n, f in [(90, 1, 1, 100), (60, 4.0 / 3.0, 0.1, 500)]:
    fov, aspect, n, f = f32((fov, aspect, n, f))
    l = -n * np.tan(fov * np.pi / 180 / 2)
    r, b = -l, l / aspect
    t = -b
    emit("fov", (fov, aspect, n, f), perspective(l, r, b, t, n, f).T @ Z_UP)
