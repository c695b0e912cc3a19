#!/usr/bin/python3
"""Reference values for the scene object tests, computed with numpy from first principles.

Prints one case a line: "kind | inputs | expected". Inputs are rounded to single precision before numpy
computes in double precision, so the engine sees exactly the numbers numpy used. Matrices are row-major
4x4 transforming column vectors (p' = M p), translation in the fourth column.

  worldBox:   object box (min, max), scale, matrix  ->  world box (min, max)
  collideBox: object box (min, max), matrix, start, end (object space)  ->  hit, t, face, world normal
"""
import numpy as np

rng = np.random.default_rng(20261219)


def f32(a):
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def emit(kind, inputs, expected):
    ins = " ".join("%.17g" % v for v in np.ravel(inputs))
    outs = " ".join("%.17g" % v for v in np.ravel(expected))
    print("%s | %s | %s" % (kind, ins, outs))


def rotation(axis, angle):
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def random_matrix(translate=100.0):
    m = np.eye(4)
    m[:3, :3] = rotation(rng.normal(size=3), rng.uniform(-np.pi, np.pi))
    m[:3, 3] = rng.uniform(-translate, translate, size=3)
    return f32(m)


def random_box(size=10.0):
    lo = rng.uniform(-size, size, size=3)
    return f32(lo), f32(lo + rng.uniform(0.1, size, size=3))


def world_box(lo, hi, scale, m):
    corners = np.array([[x, y, z, 1.0] for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2])])
    corners[:, :3] *= scale
    world = (m @ corners.T).T[:, :3]
    return world.min(axis=0), world.max(axis=0)


for _ in range(40):
    lo, hi = random_box()
    scale = f32(rng.choice([-1.0, 1.0], size=3) * rng.uniform(0.2, 4.0, size=3))
    m = random_matrix()
    wlo, whi = world_box(lo, hi, scale, m)
    emit("worldBox", np.concatenate([lo, hi, scale, m.ravel()]), np.concatenate([wlo, whi]))


FACE_NORMALS = np.array([[1, 0, 0], [-1, 0, 0], [0, 1, 0], [0, -1, 0], [0, 0, 1], [0, 0, -1]], dtype=np.float64)


def slab(lo, hi, start, end):
    """The segment start-end against the box, entering only from strictly outside a slab.

    Returns (hit, t, face). On each axis the segment is inside the slab for t in [enter, exit]; an axis
    whose start lies inside its slab (or on its boundary) gives no entering time. The hit time is the
    latest entering time; there is no hit when no axis gives one (the start is inside the box), when the
    intervals do not meet within [0, 1], or when the segment misses a slab entirely.
    """
    enter_t, enter_face, exit_t = None, -1, 1.0
    for k in range(3):
        s, e = start[k], end[k]
        d = e - s
        if d == 0:
            if s < lo[k] or s > hi[k]:
                return False, 0.0, -1
            continue
        # Parameters where the line crosses the two planes of this slab, in the order it meets them.
        t_lo, t_hi = (lo[k] - s) / d, (hi[k] - s) / d
        near, far = (t_lo, t_hi) if d > 0 else (t_hi, t_lo)
        near_face = 2 * k + (1 if d > 0 else 0)
        if far < 0 or near > 1:
            return False, 0.0, -1
        if near > 0:  # the start is strictly outside this slab
            if enter_t is None or near > enter_t:
                enter_t, enter_face = near, near_face
        exit_t = min(exit_t, far)
    if enter_t is None or exit_t < enter_t:
        return False, 0.0, -1
    return True, enter_t, enter_face


def collide_case(lo, hi, m, start, end):
    hit, t, face = slab(lo, hi, start, end)
    normal = m[:3, :3] @ FACE_NORMALS[face] if hit else np.zeros(3)
    emit("collideBox", np.concatenate([lo, hi, m.ravel(), start, end]),
         np.concatenate([[1.0 if hit else 0.0, t, face], normal]))


unit_lo, unit_hi = f32([-1, -2, -3]), f32([1, 2, 3])
turned = random_matrix()
fixed = [
    ([-5, 0, 0], [5, 0, 0]),     # through +x... entering the min x face
    ([5, 0, 0], [-5, 0, 0]),     # entering the max x face
    ([0, 0, 10], [0, 0, -10]),   # down through the top
    ([0, -9, 0], [0, 9, 0]),     # along y
    ([0, 0, 0], [5, 0, 0]),      # starts inside
    ([1, 0, 0], [-5, 0, 0]),     # starts on the max x face moving inward
    ([-1, 0, 0], [5, 0, 0]),     # starts on the min x face moving inward
    ([5, 0, 0], [9, 0, 0]),      # box behind the start
    ([-9, 0, 0], [-5, 0, 0]),    # stops short of the box
    ([-5, 1.5, 2.5], [5, 1.5, 2.5]),   # parallel to y and z, inside both slabs: x alone limits it
    ([-5, 2.5, 0], [5, 2.5, 0]),       # parallel to y outside the y slab
    ([-5, -5, 0], [5, 5, 0]),          # diagonal, enters through y
    ([-3, 0, 0], [-1, 0, 0]),          # ends exactly on the face
    ([2, 3, 4], [2, 3, 4]),            # no movement, outside
    ([0.5, 0.5, 0.5], [0.5, 0.5, 0.5]),  # no movement, inside
]
for s, e in fixed:
    collide_case(unit_lo, unit_hi, f32(np.eye(4)), f32(s), f32(e))
    collide_case(unit_lo, unit_hi, turned, f32(s), f32(e))

for _ in range(200):
    lo, hi = random_box()
    m = random_matrix()
    start = f32(rng.uniform(-25, 25, size=3))
    end = f32(rng.uniform(-25, 25, size=3))
    # Some segments aimed through the box so that hits are common.
    if rng.uniform() < 0.5:
        end = f32(start + 2.0 * ((lo + hi) / 2 - start) + rng.normal(size=3))
    collide_case(lo, hi, m, start, end)
