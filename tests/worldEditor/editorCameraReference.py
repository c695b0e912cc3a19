#!/usr/bin/env python3
"""The editor views' cameras, computed with numpy from the rules of the display types, independently of
the engine. Prints "kind | inputs | outputs" lines.

Conventions: matrices are row-major and transform column vectors; a positive angle turns clockwise seen
from the tip of its axis; the Euler matrix of (x, y, z) applies z first, then x, then y. Camera matrices
have the screen right, the view direction and the screen up as their columns.

  query | type  camX camY camZ  eulerX eulerY eulerZ  panX panY panZ  isoX isoY isoZ  tilt  height
          visible near scale zoom  boxCount  (minX minY minZ maxX maxY maxZ) per box
        | 16 camera matrix values, far, near, fov, orthographic
  orbit | camX camY camZ  panX panY panZ  centreX centreY centreZ  isoZ  dx
        | panX panY panZ  isoZ
"""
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


def out(values):
    return " ".join("%.9g" % v for v in np.ravel(values))


AXIS_VIEWS = {
    # type: (right, view direction, up)
    0: ([1, 0, 0], [0, 0, -1], [0, 1, 0]),
    1: ([1, 0, 0], [0, 0, 1], [0, -1, 0]),
    2: ([-1, 0, 0], [0, -1, 0], [0, 0, 1]),
    3: ([1, 0, 0], [0, 1, 0], [0, 0, 1]),
    4: ([0, -1, 0], [1, 0, 0], [0, 0, 1]),
    5: ([0, 1, 0], [-1, 0, 0], [0, 0, 1]),
}


def query(dtype, cam, eul, pan, iso, tilt, height, visible, near, scale, zoom, boxes):
    cam_rot = euler(eul)
    far = visible * scale
    fov = 1.5707964
    if dtype == 6:
        m = np.eye(4)
        m[:3, :3] = cam_rot
        m[:3, 3] = cam
        return m, far, near, fov, 0
    lift = np.sin(tilt) * height * 0.25 if dtype == 7 else 0.0
    if boxes:
        lo = np.min([b[:3] for b in boxes], axis=0)
        hi = np.max([b[3:] for b in boxes], axis=0)
        far = max(1000.0, np.linalg.norm(hi - lo) + 2 + lift)
    else:
        lo, hi = cam - 500, cam + 500
    eye = cam + pan
    r = np.eye(3)
    if dtype in AXIS_VIEWS:
        r = np.column_stack(AXIS_VIEWS[dtype])
        if dtype == 0:
            eye[2] = max(eye[2] + 500, hi[2] + 1)
        elif dtype == 1:
            eye[2] = min(eye[2] - 500, lo[2] - 1)
        elif dtype == 2:
            eye[1] = max(eye[1] + 500, hi[1] + 1)
        elif dtype == 3:
            eye[1] = min(eye[1] - 500, lo[1] - 1)
        elif dtype == 4:
            eye[0] = min(eye[0] - 500, lo[0] - 1)
        elif dtype == 5:
            eye[0] = max(eye[0] + 500, hi[0] + 1)
    elif dtype == 7:
        r = euler(iso) @ euler([tilt, 0, 0])
        eye[2] = hi[2] + 1 + lift
    m = np.eye(4)
    m[:3, :3] = r
    m[:3, 3] = eye
    return m, far, near, zoom, 1


BOX_SETS = [
    [],
    [[-10, -20, 0, 10, 20, 30]],
    [[-10, -20, 0, 10, 20, 30], [100, 200, -50, 120, 260, 700]],
]

cases = []
for dtype in [0, 1, 2, 3, 4, 5, 6, 7, 9]:
    for boxes in BOX_SETS:
        cases.append((dtype, [3, -4, 25], [0.2, 0, 0.7], [5, -6, 7], [0, 0, 0.5], 0.7853982, 480,
                      1500, 0.1, 1, 50, boxes))
# A wider scale, another zoom and a steeper tilt.
cases.append((7, [0, 0, 10], [0, 0, 0], [0, 0, 0], [0, 0, -1.2], 1.1, 300, 800, 0.5, 2.5, 12,
              BOX_SETS[1]))
cases.append((0, [0, 0, 10], [0, 0, 0], [0, 0, 0], [0, 0, 0], 0.7853982, 300, 800, 0.5, 0.25, 8, BOX_SETS[2]))

for (dtype, cam, eul, pan, iso, tilt, height, visible, near, scale, zoom, boxes) in cases:
    m, far, n, fov, ortho = query(dtype, f32(cam), f32(eul), f32(pan), f32(iso), tilt, height, visible, near,
                                  scale, zoom, [f32(b) for b in boxes])
    ins = [dtype] + cam + eul + pan + iso + [tilt, height, visible, near, scale, zoom, len(boxes)]
    for b in boxes:
        ins += b
    print("query |", out(ins), "|", out(list(np.ravel(m)) + [far, n, fov, ortho]))

# Orbiting turns the eye about the vertical through the centre and the view with it.
for (cam, pan, centre, iso_z, dx) in [
    ([0, 0, 10], [0, 0, 0], [0, 0, 0], 0, 90),
    ([3, -4, 25], [5, -6, 7], [10, 20, 0], 0.5, -30),
    ([1, 1, 1], [0, 0, 0], [1, 1, 1], 1.0, 45),
]:
    angle = dx * np.pi / 180
    eye = np.array(cam, float) + pan
    turned = np.array(centre, float) + rot([0, 0, 1], angle) @ (eye - centre)
    new_pan = turned - cam
    print("orbit |", out(cam + pan + centre + [iso_z, dx]), "|", out(list(new_pan) + [iso_z + angle]))
