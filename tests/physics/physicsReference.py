#!/usr/bin/python3
"""Reference answers for the physics tests, worked out with numpy in 64-bit floats from the rules the
physics layer follows, written down here on their own.

Matrices are row-major 4 x 4 transforming column vectors (p' = M p); Bullet keeps a 3 x 3 basis and an
origin. Prints "KIND | inputs | outputs" lines:
  axes   engine matrix (16), point (3)  | Bullet basis (9), origin (3), point (3), determinant
           (Bullet rows 0, 1, 2 are engine rows 0, 2, 1 with columns 1 and 2 swapped; points swap y and z)
  owner  owner (16), offset (16), position (3), rotation source (16)
         | body (16) = owner x offset; the owner read back (16) = body x inverse offset;
           after setPosition: body (16); after setRotation to the source's rotation: body (16)
  joint  type, A (16), B (16), pivot (3) | frame A (basis 9, origin 3), frame B (basis 9, origin 3)
           pivot in each body = inverse(transform) x pivot in Bullet axes; frame A turns identity, frame B
           turns with inverse(B) x A; cone-twist frames then turn by Rz(pi/2), hinge frames by Ry(-pi/2)
  cloth  cells, grid spacing, list transform (16), mass, pinned node list (count, nodes)
         | triangles (3 a triangle), nodes in Bullet axes (3 a node), centre in engine axes (3)
           a 4 x 4 cell cloth of quads, fanned (first, i + 2, i + 1); node masses shared out by the twice
           areas of the faces around them; fixed nodes weigh 100 x the free mass (100 when none is free)
  place  cells, spacing, matrix (16) | the nodes at matrix x rest vertex (3 a node, engine axes)
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from referenceOutput import emit, f32, rotation  # noqa: E402

rng = np.random.default_rng(90)
SWAP = [0, 2, 1]


def random_transform():
    r = rotation(rng.normal(size=3), rng.uniform(-np.pi, np.pi))
    m = np.eye(4)
    m[:3, :3] = r
    m[:3, 3] = rng.uniform(-50, 50, size=3)
    return f32(m)


def to_bullet(m):
    basis = m[np.ix_(SWAP, SWAP)][:3, :3]
    origin = m[SWAP, 3]
    return basis, origin


def axes_cases():
    for _ in range(40):
        m = random_transform()
        p = f32(rng.uniform(-100, 100, size=3))
        basis, origin = to_bullet(m)
        emit("axes", np.concatenate([m.ravel(), p]),
             np.concatenate([basis.ravel(), origin, p[SWAP], [np.linalg.det(basis)]]))


def owner_cases():
    for _ in range(20):
        owner, offset, source = random_transform(), random_transform(), random_transform()
        position = f32(rng.uniform(-20, 20, size=3))
        body = owner @ offset
        read_back = body @ np.linalg.inv(offset)
        moved = owner.copy()
        moved[:3, 3] = position
        turned = owner.copy()
        turned[:3, :3] = source[:3, :3]
        emit("owner", np.concatenate([owner.ravel(), offset.ravel(), position, source.ravel()]),
             np.concatenate([body.ravel(), read_back.ravel(), (moved @ offset).ravel(), (turned @ offset).ravel()]))


def joint_cases():
    turns = {0: rotation([0, 0, 1], np.pi / 2), 1: rotation([0, 1, 0], -np.pi / 2)}
    for joint_type in range(4):
        for _ in range(3):
            a, b = random_transform(), random_transform()
            pivot = f32(rng.uniform(-20, 20, size=3))
            pivot_a = (np.linalg.inv(a) @ np.append(pivot, 1))[:3]
            pivot_b = (np.linalg.inv(b) @ np.append(pivot, 1))[:3]
            basis_a = np.eye(3)
            basis_b, _ = to_bullet(np.linalg.inv(b) @ a)
            if joint_type in turns:
                basis_a = basis_a @ turns[joint_type]
                basis_b = basis_b @ turns[joint_type]
            emit("joint", np.concatenate([[joint_type], a.ravel(), b.ravel(), pivot]),
                 np.concatenate([basis_a.ravel(), pivot_a[SWAP], basis_b.ravel(), pivot_b[SWAP]]))


def cloth(cells, spacing):
    """The rest vertices (engine object space) and the quads of a flat cloth in the x-y plane."""
    points = [(i * spacing, j * spacing, 0.0) for j in range(cells + 1) for i in range(cells + 1)]
    quads = []
    for j in range(cells):
        for i in range(cells):
            a = j * (cells + 1) + i
            quads.append([a, a + 1, a + cells + 2, a + cells + 1])
    return np.array(points, dtype=np.float64), quads


def cloth_cases():
    cells, spacing, mass = 4, 0.5, 2.0
    points, quads = cloth(cells, spacing)
    triangles = [[q[0], q[i + 2], q[i + 1]] for q in quads for i in range(len(q) - 2)]
    nodes = points[:, SWAP]
    twice_area = np.zeros(len(points))
    for t in triangles:
        a, b, c = nodes[t]
        twice_area[t] += np.linalg.norm(np.cross(b - a, c - a))
    node_mass = mass * twice_area / twice_area.sum()
    for pinned in ([], [0, cells], [0, 7, 12, 24], list(range(len(points)))):
        m = node_mass.copy()
        m[pinned] = 0.0
        free = m.sum()
        weights = np.where(m > 0, m, 100.0 * (free if free > 0 else 1.0))
        centre = (weights[:, None] * nodes).sum(axis=0) / weights.sum()
        transform = random_transform()
        emit("cloth", np.concatenate([[cells, spacing], transform.ravel(), [mass, len(pinned)], pinned]),
             np.concatenate([np.ravel(triangles), nodes.ravel(), centre[SWAP]]))


def place_cases():
    cells, spacing = 4, 0.5
    points, _ = cloth(cells, spacing)
    for _ in range(3):
        m = random_transform()
        placed = (m[:3, :3] @ points.T).T + m[:3, 3]
        emit("place", np.concatenate([[cells, spacing], m.ravel()]), placed.ravel())


axes_cases()
owner_cases()
joint_cases()
cloth_cases()
place_cases()
