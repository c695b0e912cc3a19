#!/usr/bin/python3
"""Expected projected-shadow placement, computed with numpy from the shadow rules.

Prints one case a line: "shadow | inputs | expected".
  inputs:   object position (3), scale (3), box min (3), box max (3), light count, then per light
            type (0 point, 1 spot, 2 directional), position (3), direction (3), range, casts shadows (0/1)
  expected: light direction (3), strength, radius, world-to-shadow-camera matrix (16, row-major, with the
            radius of the previous update equal to this one), decal centre (3), decal size, shadow length

Conventions stated independently of the engine's code: matrices are row-major and transform column
vectors; a positive angle turns clockwise seen from the tip of the axis; the Euler matrix of (x, y, z)
applies z first, then x, then y. The orientation from a direction has the direction as its second column,
its first column the normalised cross product of the direction with +z ((0, -1, 0) for a vertical one) and
its third column first x second.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from referenceOutput import emit, f32, rotation  # noqa: E402


def engine_euler(e):
    x, y, z = e
    return rotation([0, 1, 0], -y) @ rotation([1, 0, 0], -x) @ rotation([0, 0, 1], -z)


def affine(r3, t):
    m = np.eye(4)
    m[:3, :3] = r3
    m[:3, 3] = t
    return m


def orient_from_dir(d):
    x = np.cross(d, [0.0, 0.0, 1.0])
    x = np.array([0.0, -1.0, 0.0]) if np.linalg.norm(x) == 0 else x / np.linalg.norm(x)
    return np.column_stack([x, d, np.cross(x, d)])


def shadow(pos, scale, bmin, bmax, lights):
    direction = np.zeros(3)
    strength = 0.0
    for kind, lpos, ldir, rng, casts in lights:
        if not casts:
            continue
        d = pos - lpos if kind == 0 else ldir / np.linalg.norm(ldir)
        q = d @ d
        a = np.clip(1 - q / rng ** 2, 0.00001, 1)
        strength = max(strength, 1.0 if kind == 2 else np.clip(1 - q / (0.5 * rng ** 2), 0.00001, 1))
        direction += d * a
    direction /= np.linalg.norm(direction)
    centre = (bmin + bmax) / 2
    radius = 0.5 * np.linalg.norm((bmax - bmin) * scale)
    camera = affine(orient_from_dir(direction), pos + centre - direction * (radius * 10 + 0.001))
    camera = camera @ affine(engine_euler(f32([0.0, -1.5707964, 0.0])), np.zeros(3))
    world_centre = pos + centre  # the object is not rotated
    return np.concatenate([direction, [strength, radius], np.linalg.inv(camera).ravel(), world_centre,
                           [2 * radius, scale[2] * 10]])


CASES = [
    # one point light above and to the side
    ((1, 2, 0.5), (1, 1, 2), (-0.5, -0.5, 0), (0.5, 0.5, 2), [(0, (3, -4, 10), (0, 0, 0), 30, 1)]),
    # one spot light: its direction counts, not where it stands
    ((0, 0, 0), (2, 2, 2), (-1, -1, 0), (1, 1, 1), [(1, (5, 5, 8), (-0.3, -0.2, -0.9), 40, 1)]),
    # a directional light alone gives full strength
    ((4, -3, 1), (1, 1, 1), (-0.4, -0.4, 0), (0.4, 0.4, 1.8), [(2, (0, 0, 0), (0.5, 0.1, -0.8), 1, 1)]),
    # a light that casts no shadow adds nothing
    ((1, 2, 0.5), (1, 1, 2), (-0.5, -0.5, 0), (0.5, 0.5, 2),
     [(0, (3, -4, 10), (0, 0, 0), 30, 1), (0, (-2, 6, 3), (0, 0, 0), 30, 0)]),
    # two lights: the nearer one weighs more, the strength is the larger one
    ((0, 0, 0), (1, 1, 1), (-0.5, -0.5, 0), (0.5, 0.5, 2),
     [(0, (2, 0, 4), (0, 0, 0), 10, 1), (0, (-6, 1, 5), (0, 0, 0), 12, 1)]),
    # straight below a point light: the vertical orientation
    ((0, 0, 0), (1, 1, 1), (-0.5, -0.5, 0), (0.5, 0.5, 2), [(0, (0, 0, 6), (0, 0, 0), 20, 1)]),
]

if __name__ == "__main__":
    for pos, scale, bmin, bmax, lights in CASES:
        pos, scale, bmin, bmax = f32(pos), f32(scale), f32(bmin), f32(bmax)
        lights = [(k, f32(p), f32(d), float(f32(r)), c) for k, p, d, r, c in lights]
        inputs = list(pos) + list(scale) + list(bmin) + list(bmax) + [len(lights)]
        for k, p, d, r, c in lights:
            inputs += [k] + list(p) + list(d) + [r, c]
        emit("shadow", inputs, shadow(pos, scale, bmin, bmax, lights))
