#!/usr/bin/env python3
"""The shape preview's orbit camera and its fit to a shape, computed with numpy from the rules of the
preview, independently of the engine. Prints "kind | inputs | outputs" lines.

Conventions as in editorCameraReference.py: matrices are row-major and transform column vectors; a
positive angle turns clockwise seen from the tip of its axis. The camera's columns are the screen right,
the view direction and the screen up.

  preview | dx dy shift  minX minY minZ maxX maxY maxZ  width height
        | 16 camera matrix values (after a right drag of dx, dy), fit centre x y z, fit distance
"""
import numpy as np



def rot(axis, angle):
    """The rotation about a unit axis, clockwise seen from its tip for a positive angle."""
    x, y, z = axis
    k = np.array([[0, -z, y], [z, 0, -x], [-y, x, 0]], dtype=np.float64)
    return np.eye(3) - np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def out(values):
    return " ".join("%.9g" % v for v in np.ravel(values))

START_YAW = np.float32(3.9)
DISTANCE = 5.0
FOV = np.radians(45.0)


def camera(pitch, yaw, centre, distance):
    r = rot([0, 0, 1], yaw) @ rot([1, 0, 0], pitch)
    m = np.eye(4)
    m[:3, :3] = r
    m[:3, 3] = np.asarray(centre) - r[:, 1] * distance
    return m


def fit(r, lo, hi, width, height):
    corners = np.array([[x, y, z] for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2])])
    view = corners @ r  # each corner by the inverse (transpose) of the rotation
    extent = view.max(axis=0) - view.min(axis=0)
    a = np.hypot(extent[0], extent[2])
    # The vertical world-to-screen scale of a perspective view with this horizontal field of view.
    scale = width / (2.0 * np.tan(FOV / 2.0))
    return (np.asarray(lo) + np.asarray(hi)) / 2.0, a * 0.5 / (0.45 * min(width, height)) * scale


CASES = [
    (0, 0, 0, [-1, -2, 0], [3, 2, 4], 640, 480),
    (30, -20, 0, [-1, -2, 0], [3, 2, 4], 640, 480),
    (-15, 10, 1, [-1, -2, 0], [3, 2, 4], 320, 400),
]

for dx, dy, shift, lo, hi, width, height in CASES:
    step = np.float32(0.05 if shift else 0.01)
    pitch = float(np.float32(dy) * step)
    yaw = float(START_YAW + np.float32(dx) * step)
    centre = (np.asarray(lo, dtype=float) + np.asarray(hi, dtype=float)) / 2.0
    m = camera(pitch, yaw, centre, DISTANCE)
    fit_centre, fit_distance = fit(m[:3, :3], lo, hi, width, height)
    print("preview | %d %d %d %s %d %d | %s %s %.9g" % (dx, dy, shift, out(lo + hi), width, height, out(m),
                                                        out(fit_centre), fit_distance))
