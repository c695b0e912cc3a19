#!/usr/bin/python3
"""Checks where a directional light's split map puts the shadow of a box on the ground, against a ray cast.

Standard input, one item a line:
  camera PX PY PZ FX FY FZ TAN        the eye, its forward axis (level, z up) and the tangent of half its
                                      field of view (square)
  sun DX DY DZ                        the direction the light shines along
  box LX LY LZ HX HY HZ               the caster, an axis-aligned box; the ground is z = 0
  worldToLightProj M16                what a light shader gets: the light's projection, row-major
  range R                             the light's range (the depth of its projection)
  atlas W H SCALEX SCALEY             the atlas's size in texels and the share of it one split takes
  split I START END SX SY OX OY FARSCALE ATLASX ATLASY
                                      one line a split: its camera distances, crop scale and offset,
                                      far-plane scale and atlas offset
  texels HEX                          the atlas, four little-endian floats a texel, rows from the top

Each split's cell holds, per texel (whole coordinates), the depth along the light over the split's far
distance of the nearest caster, else 1. For ground points in the camera's view within the splits, the map
says "shadow" where the stored depth is nearer than the point's own; the ray cast says "shadow" where the
ray from the point against the light's direction meets the box. Points whose ray passes within MARGIN of
the box's outline are left out. Prints "ok <shadowed> <lit>" or one line per disagreement (at most 20).
"""
import struct
import sys

import numpy as np

MARGIN = 0.3  # world units: a texel of the nearest split is about 0.1 here
STEP = 0.25


def ray_hits(points, direction, lo, hi):
    """Whether rays from the points along the direction meet the box [lo, hi]."""
    with np.errstate(divide="ignore", invalid="ignore"):
        inv = 1.0 / direction
        t1 = (lo - points) * inv
        t2 = (hi - points) * inv
    near = np.nanmax(np.minimum(t1, t2), axis=1)
    far = np.nanmin(np.maximum(t1, t2), axis=1)
    return (far >= np.maximum(near, 0.0))


def main():
    items = {}
    splits = []
    for line in sys.stdin.read().splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "split":
            splits.append([float(v) for v in words[2:]])
        elif words[0] == "texels":
            items["texels"] = bytes.fromhex(words[1])
        else:
            items[words[0]] = [float(v) for v in words[1:]]

    eye = np.array(items["camera"][0:3])
    forward = np.array(items["camera"][3:6])
    half = items["camera"][6]
    sun = np.array(items["sun"])
    sun = sun / np.linalg.norm(sun)
    lo, hi = np.array(items["box"][0:3]), np.array(items["box"][3:6])
    w2l = np.array(items["worldToLightProj"]).reshape(4, 4)
    depth = items["range"][0]
    width, height = int(items["atlas"][0]), int(items["atlas"][1])
    scale = np.array(items["atlas"][2:4])
    texels = np.array(struct.unpack("<%df" % (width * height), items["texels"])).reshape(height, width)
    cell = np.array([width * scale[0], height * scale[1]])

    right = np.cross(forward, [0.0, 0.0, 1.0])
    right /= np.linalg.norm(right)
    up = np.cross(right, forward)
    last = splits[-1][1]
    xs = np.arange(eye[0] - last, eye[0] + last, STEP)
    ys = np.arange(eye[1] - last, eye[1] + last, STEP)
    gx, gy = np.meshgrid(xs, ys)
    points = np.stack([gx.ravel(), gy.ravel(), np.zeros(gx.size)], axis=1)

    # In the camera's view, well inside its frustum.
    rel = points - eye
    along = rel @ forward
    inside = (along > 0.5) & (np.abs(rel @ right) < 0.9 * half * along) & (np.abs(rel @ up) < 0.9 * half * along)
    points, along = points[inside], along[inside]

    shadowed = ray_hits(points, -sun, lo + MARGIN, hi - MARGIN)
    lit = ~ray_hits(points, -sun, lo - MARGIN, hi + MARGIN)

    light = (w2l @ np.concatenate([points, np.ones((len(points), 1))], axis=1).T).T
    counted = [0, 0]
    problems = []
    wrong = 0
    for k, p in enumerate(points):
        if not (shadowed[k] or lit[k]):
            continue
        chosen = None
        for s in splits:
            if s[0] <= along[k] < s[1]:
                chosen = s
                break
        if chosen is None:
            continue
        start, end, sx, sy, ox, oy, far_scale, ax, ay = chosen
        clip = np.array([light[k][0] * sx + ox, light[k][1] * sy + oy])
        u, v = clip[0] * 0.5 + 0.5, 0.5 - clip[1] * 0.5
        says = False
        if 0.0 <= u <= 1.0 and 0.0 <= v <= 1.0:
            col = int(ax * width) + min(int(np.floor(u * cell[0] + 0.5)), int(cell[0]) - 1)
            row = int(ay * height) + min(int(np.floor(v * cell[1] + 0.5)), int(cell[1]) - 1)
            # The point's own distance along the light, over the split's far distance.
            along_light = 1.0 + light[k][2] * (depth - 1.0)
            split_far = 1.0 + (depth - 1.0) / far_scale
            says = texels[row, col] < along_light / split_far - 1e-3
        counted[0 if shadowed[k] else 1] += 1
        if says != bool(shadowed[k]):
            wrong += 1
        if says != bool(shadowed[k]) and len(problems) < 20:
            problems.append("ground (%.2f, %.2f): the map says %s, the ray cast %s" %
                            (p[0], p[1], "shadow" if says else "light", "shadow" if shadowed[k] else "light"))
    if problems:
        print("\n".join(problems))
        print("%d of %d points disagree" % (wrong, counted[0] + counted[1]))
    else:
        print("ok %d %d" % (counted[0], counted[1]))


main()
