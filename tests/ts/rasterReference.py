#!/usr/bin/python3
"""Checks a frame the OpenGL back end drew against a ray cast of the scene's triangles.

Standard input, one item a line:
  size <width> <height>
  camera <position xyz> <right xyz> <forward xyz> <up xyz>    (the camera's world axes)
  lens <tan of half the horizontal angle> <tan of half the vertical angle>
  clear <r g b>                                               (0..255)
  triangle <r g b> <alpha 0..1> <three corners xyz>           (world space; alpha below 1 blends)
  pixels <hex>                                                (B, G, R, A bytes a pixel, top row first)

Each pixel's centre (on whole coordinates, as Direct3D 9 places them) sees the nearest opaque triangle or
the clear colour, and over it the nearest translucent triangle in front, blended by its alpha. Pixels
whose neighbourhood sees another colour (an outline) are skipped. Prints "ok <pixels checked> <pixels
covered>" or one line per mismatch (at most 12) and a count.
"""
import sys

import numpy as np

TOLERANCE = 3


def nearest(origin, directions, triangles):
    """Per ray (the last axis holds the direction), the index of the nearest triangle it meets (-1 for
    none) and its distance (inf for none)."""
    shape = directions.shape[:-1]
    bestT = np.full(shape, np.inf)
    best = np.full(shape, -1)
    for index, tri in enumerate(triangles):
        a, b, c = tri["corners"]
        e1, e2 = b - a, c - a
        p = np.cross(directions, e2)
        det = p @ e1
        ok = np.abs(det) > 1e-12
        det = np.where(ok, det, 1.0)
        s = origin - a
        u = (p @ s) / det
        q = np.cross(s, e1)
        v = (directions @ q) / det
        t = np.full(shape, e2 @ q) / det
        hit = ok & (u >= 0) & (v >= 0) & (u + v <= 1) & (t > 0) & (t < bestT)
        bestT = np.where(hit, t, bestT)
        best = np.where(hit, index, best)
    return best, bestT


def main():
    fields = {}
    opaque, translucent = [], []
    for line in sys.stdin.read().split("\n"):
        words = line.split()
        if not words:
            continue
        if words[0] == "triangle":
            values = [float(w) for w in words[1:]]
            tri = {"colour": np.array(values[0:3]), "alpha": values[3],
                   "corners": np.array(values[4:13]).reshape(3, 3)}
            (opaque if tri["alpha"] >= 1.0 else translucent).append(tri)
        else:
            fields[words[0]] = words[1:]
    width, height = (int(w) for w in fields["size"])
    position, right, forward, up = np.array([float(w) for w in fields["camera"]]).reshape(4, 3)
    tanX, tanY = (float(w) for w in fields["lens"])
    clear = np.array([float(w) for w in fields["clear"]])
    pixels = np.frombuffer(bytes.fromhex(fields["pixels"][0]), dtype=np.uint8).reshape(height, width, 4)

    def colours(dx, dy):
        # The OpenGL back end's viewport puts the centres a 256th of a pixel right of and below whole
        # coordinates.
        px = np.arange(width)[None, :] + dx + 1.0 / 256.0
        py = np.arange(height)[:, None] + dy + 1.0 / 256.0
        sx = (px / width * 2.0 - 1.0) * tanX
        sy = (1.0 - py / height * 2.0) * tanY
        directions = forward + right * sx[..., None] + up * sy[..., None]
        solid, t = nearest(position, directions, opaque)
        table = np.array([tri["colour"] for tri in opaque] + [clear])
        out = table[solid]
        glass, g = nearest(position, directions, translucent)
        if translucent:
            front = (glass >= 0) & (g < t)
            glassColour = np.array([tri["colour"] for tri in translucent])[glass]
            alpha = np.array([tri["alpha"] for tri in translucent])[glass][..., None]
            out = np.where(front[..., None], alpha * glassColour + (1.0 - alpha) * out, out)
        return out, (solid >= 0) | (glass >= 0)

    want, hit = colours(0.0, 0.0)
    steady = np.ones((height, width), dtype=bool)
    for dx, dy in ((-0.25, 0), (0.25, 0), (0, -0.25), (0, 0.25)):
        steady &= np.abs(colours(dx, dy)[0] - want).max(axis=-1) <= 0.5
    got = pixels[:, :, 2::-1].astype(float)
    bad = steady & (np.abs(got - want).max(axis=-1) > TOLERANCE)
    checked, covered, wrong = int(steady.sum()), int((steady & hit).sum()), int(bad.sum())
    problems = []
    for y, x in zip(*np.nonzero(bad)):
        if len(problems) == 12:
            break
        problems.append("pixel %d, %d: %s, want %s" % (x, y, got[y, x].astype(int).tolist(),
                                                       np.round(want[y, x], 1).tolist()))
    if problems:
        problems.append("%d of %d pixels differ" % (wrong, checked))
    print("\n".join(problems) if problems else "ok %d %d" % (checked, covered))


main()
