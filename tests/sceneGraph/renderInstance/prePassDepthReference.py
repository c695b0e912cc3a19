#!/usr/bin/env python3
"""Checks what the pre-pass left on the OpenGL back end, its depths and its stencil marks, against a ray
cast of the scene.

Standard input, one item a line:
  size <width> <height>
  camera <position xyz> <right xyz> <forward xyz> <up xyz>    (the camera's world axes)
  lens <tan of half the horizontal angle> <tan of half the vertical angle> <far distance>
  format <rgba|unorm16|float>                                 (how the pre-pass target stores depth)
  triangle <plane id> <three corners xyz>                     (world space)
  lightmapped <plane id>                                      (one line for each such plane)
  decoded <hex>          four little-endian floats a texel, row after row: the depth through the
                         target's Uncondition method, and the first channel as the target holds it
  stencil <hex>          B, G, R, A bytes a texel: red where the stencil holds 1, green where 2

Every pixel whose centre (on whole coordinates, as Direct3D 9 places them) sees one plane and is not near
that plane's outline is checked: its depth must be the eye depth of the nearest hit through the centre
over the far distance, and its stencil 2 when that plane is lightmapped, 1 otherwise. Prints
"ok <pixels checked>" or one line per mismatch.
"""
import sys

import numpy as np

TOLERANCE = 1.5e-5  # a 16-bit channel holds depth to 7.6e-6, four 8-bit digits closer still


def hit(origin, direction, triangles):
    """The plane id and ray distance of the nearest triangle the ray meets, (None, inf) when none."""
    best, bestT = None, np.inf
    for plane, a, b, c in triangles:
        e1, e2 = b - a, c - a
        p = np.cross(direction, e2)
        det = e1.dot(p)
        if abs(det) < 1e-12:
            continue
        s = origin - a
        u = s.dot(p) / det
        q = np.cross(s, e1)
        v = direction.dot(q) / det
        t = e2.dot(q) / det
        if u < 0 or v < 0 or u + v > 1 or t <= 0:
            continue
        if t < bestT:
            best, bestT = plane, t
    return best, bestT


def depthProblem(kind, texel, depth):
    """What is wrong with a decoded texel for the depth, or None."""
    unconditioned, stored = float(texel[0]), float(texel[1])
    if kind in ('unorm16', 'float'):
        # Stored as it is, and read back as it is.
        bad = abs(stored - depth) > TOLERANCE or abs(unconditioned - depth) > TOLERANCE
    else:
        # The first byte is the first base-255 digit of depth * 255/256.
        digit = np.floor(depth * 255.0 / 256.0 * 255.0) / 255.0
        bad = abs(unconditioned - depth) > TOLERANCE or abs(stored - digit) > 1.01 / 255.0
    if not bad:
        return None
    return 'unconditioned %.7f stored %.7f, depth / far %.7f' % (unconditioned, stored, depth)


def main():
    fields = {}
    triangles = []
    lightmapped = set()
    for line in sys.stdin.read().split('\n'):
        words = line.split()
        if not words:
            continue
        if words[0] == 'triangle':
            corners = np.array([float(w) for w in words[2:11]]).reshape(3, 3)
            triangles.append((words[1], corners[0], corners[1], corners[2]))
        elif words[0] == 'lightmapped':
            lightmapped.add(words[1])
        else:
            fields[words[0]] = words[1:]
    width, height = (int(w) for w in fields['size'])
    camera = np.array([float(w) for w in fields['camera']]).reshape(4, 3)
    position, right, forward, up = camera
    tanX, tanY, far = (float(w) for w in fields['lens'])
    kind = fields['format'][0] if 'format' in fields else None
    decoded = stencil = None
    if 'decoded' in fields:
        decoded = np.frombuffer(bytes.fromhex(fields['decoded'][0]), dtype='<f4').reshape(height, width, 4)
    if 'stencil' in fields:
        stencil = np.frombuffer(bytes.fromhex(fields['stencil'][0]), dtype=np.uint8).reshape(height, width, 4)

    def cast(px, py):
        # Pixel (0, 0) is the top left; the device samples pixels where Direct3D 9 does, on whole
        # coordinates, so the left edge of the view passes through the centres of the first column. The
        # OpenGL back end's viewport puts them a 256th of a pixel further right and down.
        px, py = px + 1.0 / 256.0, py + 1.0 / 256.0
        sx = px / width * 2.0 - 1.0
        sy = 1.0 - py / height * 2.0
        direction = forward + right * (sx * tanX) + up * (sy * tanY)
        plane, t = hit(position, direction, triangles)
        # The ray's forward component is 1, so its distance is the eye depth.
        return plane, t

    problems = []
    checked = wrong = 0
    for y in range(height):
        for x in range(width):
            plane, t = cast(x, y)
            # Near an outline the rasteriser may pick either side.
            if plane is None or any(cast(x + dx, y + dy)[0] != plane
                                    for dx, dy in ((-0.2, 0), (0.2, 0), (0, -0.2), (0, 0.2))):
                continue
            checked += 1
            depth = t / far
            problem = None
            if decoded is not None:
                problem = depthProblem(kind, decoded[y, x], depth)
            if stencil is not None and problem is None:
                red, green = int(stencil[y, x, 2]), int(stencil[y, x, 1])
                want = (0, 255) if plane in lightmapped else (255, 0)
                if (red, green) != want:
                    problem = 'stencil marked red %d green %d on %s' % (red, green, plane)
            if problem:
                wrong += 1
                if len(problems) < 12:
                    problems.append('pixel %d, %d: %s' % (x, y, problem))
    if problems:
        problems.append('%d of %d pixels differ' % (wrong, checked))
    print('\n'.join(problems) if problems else 'ok %d' % checked)


main()
