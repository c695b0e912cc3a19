#!/usr/bin/env python3
"""What a 3D view hands the device and keeps for one frame, computed with numpy from the view's steps.

Each input line is one view and frame: "near far fov ortho forceFOV cameraZRot W H offsetX offsetY
updateX updateY updateW updateH posX posY posZ eulerX eulerY eulerZ", then "|" and world points "x y z"
separated by ";", then "|" and screen points "x y depth" separated by ";". For each line it prints:

  frustum left right bottom top near far
  world   the 16 values (row-major) of the view matrix: the inverse of the camera transform
  proj    the 16 values of the projection
  scale   pixels per world unit at unit distance
  distance the distance at which a sphere of radius 1 just fits the narrower field of view
  project x y z for each world point (screen x, y and depth)
  unproject x y z for each screen point
  end

Conventions, stated independently of the engine: matrices are row-major and transform column vectors; a
positive angle turns clockwise seen from the tip of its axis; the Euler matrix of (x, y, z) applies z
first, then x, then y. The camera looks along +y with z up; the device's projections are the standard
depth-0-to-1 off-centre ones of a frustum looking along -z, after turning y (forward) into -z and z (up)
into y.
"""
import sys

import numpy as np


def f32(a):
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def rot(axis, angle):
    axis = np.asarray(axis, dtype=np.float64)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    angle = -angle  # clockwise
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def euler(e):
    x, y, z = e
    return rot([0, 1, 0], y) @ rot([1, 0, 0], x) @ rot([0, 0, 1], z)


def affine(r3, t):
    m = np.eye(4)
    m[:3, :3] = r3
    m[:3, 3] = t
    return m


TURN = affine(np.column_stack([[1, 0, 0], [0, 0, -1], [0, 1, 0]]), [0, 0, 0])


def perspective(l, r, b, t, n, f):
    return np.array([[2 * n / (r - l), 0, (r + l) / (r - l), 0],
                     [0, 2 * n / (t - b), (t + b) / (t - b), 0],
                     [0, 0, f / (n - f), n * f / (n - f)],
                     [0, 0, -1, 0]]) @ TURN


def orthographic(l, r, b, t, n, f):
    return np.array([[2 / (r - l), 0, 0, (l + r) / (l - r)],
                     [0, 2 / (t - b), 0, (t + b) / (b - t)],
                     [0, 0, 1 / (n - f), n / (n - f)],
                     [0, 0, 0, 1]]) @ TURN


def out(key, values):
    print(key, " ".join("%.9g" % v for v in np.ravel(values)))


for line in sys.stdin:
    if not line.strip():
        continue
    head, world_points, screen_points = line.split("|")
    v = [float(x) for x in head.split()]
    near, far, fov, ortho, force, zrot, W, H, ox, oy, ux, uy, uw, uh = v[:14]
    position, angles = f32(v[14:17]), f32(v[17:20])

    camera = affine(euler(angles), position)
    if force != 0:
        fov = force * np.pi / 180
    if zrot != 0:
        camera = camera @ affine(euler([0, 0, zrot * np.pi / 180]), [0, 0, 0])
    w = fov if ortho else near * np.tan(fov / 2)
    h = w * H / W
    sx, sy = 2 * w / W, 2 * h / H
    x0, y0 = ux - ox, uy - oy
    left, right = x0 * sx - w, (x0 + uw) * sx - w
    top, bottom = h - y0 * sy, h - (y0 + uh) * sy
    proj = (orthographic if ortho else perspective)(left, right, bottom, top, near, far)
    world = np.linalg.inv(camera)
    out("frustum", [left, right, bottom, top, near, far])
    out("world", world)
    out("proj", proj)
    scale = [uw / (right - left), uh / (top - bottom)]
    if not ortho:
        scale = [s * near for s in scale]
    out("scale", scale)
    view_fov = fov
    if w > h:
        view_fov = 2 * np.arctan(h / near)
    out("distance", [1 / np.tan(view_fov / 2)])

    m = proj @ world
    for text in filter(str.strip, world_points.split(";")):
        p = np.append(f32(text.split()), 1.0)
        c = m @ p
        ndc = c[:3] / c[3]
        out("project", [(ndc[0] + 1) / 2 * uw + ux, (1 - ndc[1]) / 2 * uh + uy, ndc[2]])
    # Back from the screen: the normalised position and the depth mapped between the planes (as a
    # fraction of the far distance) go through the inverse of the upper 3x3 of projection x view, scaled
    # by far x depth + 1, from the position that inverse gives.
    r3, t3 = m[:3, :3], m[:3, 3]
    inv = np.linalg.inv(r3)
    origin = -inv @ t3
    for text in filter(str.strip, screen_points.split(";")):
        x, y, d = [float(s) for s in text.split()]
        n = np.array([(x - ux) * 2 / uw - 1, 1 - (y - uy) * 2 / uh, (near + (far - near) * d) / far])
        out("unproject", origin + (inv @ n) * (far * d + 1))
    print("end")
