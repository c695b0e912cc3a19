#!/usr/bin/env python3
"""Ground cover placement written from its description: the grid around a camera, each cell's seed and box,
and the elements a seeded minimal-standard generator puts down on one terrain file, in float32 as the
engine computes them. Heights, normals and layers come from the terrain tests' own reference.

Input: one JSON object per line:
  {"terrain": path, "pos": [x, y, z], "lightmap": [w, h] or null, "camera": [x, y], "radius": r,
   "gridSize": g, "maxElements": m, "quality": q, "seed": s, "textureAspect": a,
   "types": [{"probability", "uv": [x, y, w, h], "shape": [minx, miny, minz, maxx, maxy, maxz] or null,
              "layer", "sizeMin", "sizeMax", "sizeExponent", "windScale", "maxSlope", "minElevation",
              "maxElevation", "minClumpCount", "maxClumpCount", "clumpExponent", "clumpRadius"} x 8]}
Output per request: "grid <gx> <gy> <elementsPerCell>", then for every cell in row-major order
"cell <column> <row> <seed> <billboards> <shapes> <zmin> <zmax>" and one line per element
"el <kind> <x> <y> <z> <sx> <sy> <sz> <rotation> <type> <r> <g> <b>" (kind b or s), float values in hex.
The lightmap of the test is texel (i, j) = (16 i, 16 j, 200) / 255.
"""
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "terrain"))
import terrainReference as terrain  # noqa: E402

f32 = np.float32
TWO_PI = f32(6.2831855)
PI = f32(3.1415927)


class Lcg:
    """The minimal standard generator: s = 16807 s mod (2^31 - 1)."""

    def __init__(self, seed):
        self.s = seed

    def next(self):
        self.s = (16807 * self.s) % 2147483647
        return self.s

    def f(self):
        return f32(self.next()) * f32(2.0 ** -31)


def clamp01(v):
    return min(max(v, f32(0)), f32(1))


class Ground:
    def __init__(self, path, pos, lightmap):
        self.heights, self.layers, _ = terrain.read_v7(path)
        self.n = self.heights.shape[0]
        self.pos = [f32(v) for v in pos]
        self.lightmap = lightmap

    def sample(self, px, py):
        """(height, unit normal z, layer) at a block-space point; None outside or over a hole."""
        ix, iy = math.floor(px), math.floor(py)
        if ix < 0 or iy < 0 or ix >= self.n or iy >= self.n:
            return None
        if self.layers[iy, ix] == terrain.HOLE:
            return None
        fx, fy = f32(px - f32(ix)), f32(py - f32(iy))
        rising = (ix + iy) % 2 == 0
        h, normal = terrain.surface(self.heights, rising, ix, iy, fx, fy, f32(1))
        nx, ny, nz = (f32(v) for v in normal)
        inv = f32(1) / f32(math.sqrt(float(nx * nx + ny * ny + nz * nz)))
        return f32(h), f32(nz * inv), int(self.layers[iy, ix])

    def color(self, px, py):
        w, h = self.lightmap
        size = f32(self.n)
        u, v = f32(px / size), f32(py / size)
        u, v = f32(u - f32(math.floor(u))), f32(v - f32(math.floor(v)))
        tx = int(min(max(u * f32(w - 1), f32(0)), f32(w - 1)))
        ty = int(min(max(v * f32(h - 1), f32(0)), f32(h - 1)))
        return f32(16 * tx) / f32(255), f32(16 * ty) / f32(255), f32(200) / f32(255)


def build_cell(ground, types, probs, aspects, box, n, seed):
    bills, shapes = [], []
    for i, t in enumerate(types):
        count = int(f32(probs[i]) * f32(n))
        if count == 0:
            continue
        rng = Lcg((seed + i) & 0xFFFFFFFF)
        min_clump = max(t["minClumpCount"], 1)
        sign = f32(-1)
        color = (f32(1), f32(1), f32(1))
        clump_left = 0
        cx = cy = f32(0)
        for _ in range(count):
            r1, r2, r3 = rng.f(), rng.f(), rng.f()
            c = clamp01(f32(r3 ** f32(t["clumpExponent"])))
            radius = f32(t["clumpRadius"])
            if clump_left > 0:
                clump_left -= 1
                x = f32(cx - f32(r2 - f32(0.5)) * radius)
                y = f32(cy - f32(r1 - f32(0.5)) * radius)
            else:
                clump_left = int(f32(f32(math.floor(f32(t["maxClumpCount"] - min_clump) * c)) + f32(min_clump))
                                 - f32(1))
                x = f32(box[0] + r2 * f32(box[2] - box[0]))
                y = f32(box[1] + r1 * f32(box[3] - box[1]))
                cx, cy = x, y
            # One terrain: always the one collected.
            r4 = rng.f()
            size = f32(clamp01(f32(r4 ** f32(t["sizeExponent"]))) * f32(f32(t["sizeMax"]) - f32(t["sizeMin"])) +
                       f32(t["sizeMin"]))
            rotation = f32(rng.f() * TWO_PI)
            sign = -sign
            px, py = f32(x - ground.pos[0]), f32(y - ground.pos[1])
            got = ground.sample(px, py)
            if got is None:
                continue
            h, nz, layer = got
            z = f32(h + ground.pos[2])
            if z > f32(t["maxElevation"]) or z < f32(t["minElevation"]):
                continue
            if t["layer"] != -1 and layer != t["layer"]:
                continue
            slope = f32(t["maxSlope"])
            if not (-1e-6 < slope < 1e-6) and math.acos(min(float(nz), 1.0)) > float(slope * PI / f32(180)):
                continue
            if ground.lightmap:
                color = ground.color(px, py)
            if t["shape"] is not None:
                shapes.append(("s", x, y, z, size, size, size, rotation, i, color))
            else:
                bills.append(("b", x, y, z, f32(size * sign * aspects[i]), size, f32(0), rotation, i, color))
    return bills, shapes


def run(req):
    ground = Ground(req["terrain"], req["pos"], req["lightmap"])
    g = max(req["gridSize"], 2)
    cells = g * g
    n = int(req["maxElements"] * float(f32(req["quality"])) / cells)
    n = max(n, 0)
    types = req["types"]
    aspects, probs = [], []
    for t in types:
        uv = [f32(v) for v in t["uv"]]
        aspects.append(f32(f32(req["textureAspect"]) * f32(uv[2] / uv[3])) if uv[3] > 0 else f32(0))
    for i, t in enumerate(types):
        counted = t["shape"] is not None or aspects[i] > 0.0001
        probs.append(f32(t["probability"]) if counted else f32(0))
    total = f32(0)
    for p in probs:
        total = f32(total + p)
    if total > 0:
        probs = [f32(p / total) for p in probs]
    radius = f32(req["radius"])
    cell_size = f32(f32(radius * f32(2)) / f32(g - 1))
    gx = math.floor(f32(f32(req["camera"][0]) - radius) / cell_size)
    gy = math.floor(f32(f32(req["camera"][1]) - radius) / cell_size)
    print("grid %d %d %d" % (gx, gy, n))
    if n == 0:
        return
    for j in range(cells):
        col, row = j % g, j // g
        wx, wy = gx + col, gy + row
        lo_x, lo_y = f32(cell_size * f32(wx)), f32(cell_size * f32(wy))
        box = (lo_x, lo_y, f32(lo_x + cell_size), f32(lo_y + cell_size))
        seed = abs(wy) + req["seed"] + abs(wx)
        bills, shapes = build_cell(ground, types, probs, aspects, box, n, seed)
        zs = [e[3] for e in bills]
        for e in shapes:
            sb = types[e[8]]["shape"]
            zs += [f32(f32(sb[2]) * e[4] + e[3]), f32(f32(sb[5]) * e[4] + e[3])]
        zlo = min(zs) if zs else f32(-5000)
        zhi = max(zs) if zs else f32(5000)
        print("cell %d %d %d %d %d %s %s" % (col, row, seed, len(bills), len(shapes), float(zlo).hex(),
                                            float(zhi).hex()))
        for e in bills + shapes:
            kind, x, y, z, sx, sy, sz, rot, i, c = e
            print("el %s %s %d %s" % (kind, " ".join(float(v).hex() for v in (x, y, z, sx, sy, sz, rot)), i,
                                      " ".join(float(v).hex() for v in c)))


def main():
    for line in sys.stdin:
        if line.strip():
            run(json.loads(line))


main()
