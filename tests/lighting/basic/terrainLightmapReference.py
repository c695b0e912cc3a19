#!/usr/bin/python3
"""Expected terrain lightmaps, walked texel by texel in plain python with numpy vectors.

  terrainLightmapReference.py light    reads a JSON scene, prints "lightmap SIZE bytes..." (RGB, row-major)
  terrainLightmapReference.py blur     reads "SIZE v0 v1 ..." (one channel, row-major), prints the blurred values

Scene: {"grid", "square", "size" (lightmap texels per side), "position": [x, y, z] (the block's
translation), "base", "slopeX", "slopeY" (height = base + slopeX x + slopeY y in block space),
"lights": [[x, y, z] unit directions], "boxes": [[xmin, ymin, zmin, xmax, ymax, zmax] in world space]}.

Per light: a texel is lit unless the segment from its surface point (lifted 0.1 along the normal) 1000
units towards the light meets a box or the terrain; lit texels add 1 to a buffer kept across the lights;
the buffer is blurred in place (3 x 3, weights 1 2 1 / 2 4 2 / 1 2 1 over 16, row by row, left to right,
borders kept) and written as bytes (clamped to [0, 1], x 255, truncated).
"""
import json
import sys

import numpy as np


def hits_box(start, end, box):
    lo, hi = np.array(box[:3]), np.array(box[3:])
    if np.all(start >= lo) and np.all(start <= hi):
        return False  # a segment that starts inside does not hit
    t_enter, t_exit = 0.0, 1.0
    for k in range(3):
        d = end[k] - start[k]
        if abs(d) < 1e-12:
            if start[k] < lo[k] or start[k] > hi[k]:
                return False
            continue
        a, b = (lo[k] - start[k]) / d, (hi[k] - start[k]) / d
        t_enter, t_exit = max(t_enter, min(a, b)), min(t_exit, max(a, b))
        if t_exit < t_enter:
            return False
    return True


def hits_terrain(start, end, scene):
    pos = np.array(scene["position"])
    side = scene["grid"] * scene["square"]

    def above(p):
        q = p - pos
        return q[2] - (scene["base"] + scene["slopeX"] * q[0] + scene["slopeY"] * q[1])

    fs, fe = above(start), above(end)
    if not (fs >= 0 and fe < 0):
        return False
    hit = start + (end - start) * (fs / (fs - fe)) - pos
    return 0 <= hit[0] <= side and 0 <= hit[1] <= side


def blur(buffer, size):
    weights = [[1, 2, 1], [2, 4, 2], [1, 2, 1]]
    for r in range(1, size - 1):
        for c in range(1, size - 1):
            total = 0.0
            for i in range(3):
                for j in range(3):
                    total += buffer[(r + i - 1) * size + (c + j - 1)] * weights[i][j]
            buffer[r * size + c] = total / 16.0


def light(scene):
    size = scene["size"]
    step = scene["grid"] / size * scene["square"]
    pos = np.array(scene["position"], dtype=float)
    normal = np.array([-scene["slopeX"], -scene["slopeY"], 1.0])
    normal /= np.linalg.norm(normal)
    buffer = [0.0] * (size * size)
    for direction in scene["lights"]:
        direction = np.array(direction, dtype=float)
        for r in range(size):
            for c in range(size):
                x, y = c * step, r * step
                world = pos + np.array([x, y, scene["base"] + scene["slopeX"] * x + scene["slopeY"] * y])
                start = world + normal * 0.1
                end = start - direction * 1000.0
                shadowed = hits_terrain(start, end, scene) or any(hits_box(start, end, b) for b in scene["boxes"])
                buffer[r * size + c] += 0.0 if shadowed else 1.0
        blur(buffer, size)
    out = []
    for v in buffer:
        byte = int(min(max(v, 0.0), 1.0) * 255.0)
        out += [byte, byte, byte]
    print("lightmap %d %s" % (size, " ".join(map(str, out))))


def main():
    if sys.argv[1] == "light":
        light(json.load(sys.stdin))
    elif sys.argv[1] == "blur":
        words = sys.stdin.read().split()
        size, values = int(words[0]), [float(w) for w in words[1:]]
        blur(values, size)
        print(" ".join("%.9g" % v for v in values))
    else:
        sys.exit("unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()
