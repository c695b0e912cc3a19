"""Terrain files and their references, written independently of the engine with numpy.

The writers make version-7 and older (".ter") files byte by byte; the references compute from a file what
the engine must answer: the min/max grid by brute force over every sample, heights and normals at points,
ray casts against every triangle, the triangles under a box, smoothing and image import. Results print as
"kind | inputs | outputs" lines (tests/support/numpyReference.h reads them).

Usage: terrainReference.py <command> <arguments...>; see the commands at the end.
"""
import json
import math
import struct
import sys

import numpy as np

HOLE = 255
RISING, HOLE_FLAG, CONTAINS_HOLE = 1, 2, 4


# --- the file layouts -----------------------------------------------------------------------------------------

def pack_string(text):
    """The stream's String: one length byte, or 255 and a U16 length, then the bytes."""
    data = text.encode("latin-1") if isinstance(text, str) else text
    if len(data) < 255:
        return bytes([len(data)]) + data
    return b"\xff" + struct.pack("<H", len(data)) + data


def v7_bytes(heights, layers, names):
    n = heights.shape[0]
    out = struct.pack("<BI", 7, n)
    out += heights.astype("<u2").tobytes() + layers.astype("u1").tobytes()
    out += struct.pack("<I", len(names)) + b"".join(pack_string(name) for name in names)
    return out


def legacy_bytes(version, heights, flags, names, alphas, blocks=(b"", b""), strings=(b"", b"")):
    """Versions 0 to 6: 256 x 256 heights, flag bytes, eight names, the alpha maps (not version 1), two
    length-prefixed blocks (version 3 on) and two short strings (version 5 on)."""
    out = bytes([version]) + heights.astype("<u2").tobytes() + flags.astype("u1").tobytes()
    out += b"".join(pack_string(name) for name in names)
    if version != 1:
        out += b"".join(a.astype("u1").tobytes() for a in alphas)
    if version >= 3:
        out += b"".join(struct.pack("<I", len(b)) + b for b in blocks)
    if version >= 5:
        out += b"".join(bytes([len(s)]) + s for s in strings)
    return out


def read_string(data, at):
    length = data[at]
    at += 1
    if length == 255:
        length = struct.unpack_from("<H", data, at)[0]
        at += 2
    return data[at:at + length].decode("latin-1"), at + length


def read_v7(path):
    data = open(path, "rb").read()
    version, n = struct.unpack_from("<BI", data, 0)
    assert version == 7
    at = 5
    heights = np.frombuffer(data, "<u2", n * n, at).reshape(n, n).astype(np.int64)
    at += 2 * n * n
    layers = np.frombuffer(data, "u1", n * n, at).reshape(n, n).astype(np.int64)
    at += n * n
    count = struct.unpack_from("<I", data, at)[0]
    at += 4
    names = []
    for _ in range(count):
        name, at = read_string(data, at)
        names.append(name)
    assert at == len(data), "trailing bytes"
    return heights, layers, names


def seeded_terrain(size, seed, hole_fraction, material_count, smooth=True):
    """Heights (rows are y) as rolling hills or noise, and layers with some holes."""
    rng = np.random.default_rng(seed)
    if smooth:
        y, x = np.mgrid[0:size, 0:size].astype(np.float64)
        h = np.zeros((size, size))
        for _ in range(4):
            fx, fy = rng.uniform(0.5, 3.0, 2) * 2 * math.pi / size
            h += rng.uniform(200, 1500) * np.sin(fx * x + rng.uniform(0, 6)) * np.cos(fy * y + rng.uniform(0, 6))
        h = h - h.min() + rng.uniform(0, 3000)
        h += rng.uniform(0, 64, (size, size))
        heights = np.clip(h, 0, 65535).astype(np.int64)
    else:
        heights = rng.integers(0, 40000, (size, size))
    layers = rng.integers(0, max(material_count, 1), (size, size))
    layers[rng.random((size, size)) < hole_fraction] = HOLE
    return heights, layers


# --- the grid -------------------------------------------------------------------------------------------------

def brute_grid(heights, layers):
    """Every square of every level: lowest, highest, deviation and flags by visiting all its samples."""
    n = heights.shape[0]
    top = n.bit_length() - 1
    levels = {}
    for level in range(top, -1, -1):
        c = 1 << level
        side = n >> level
        low = np.zeros((side, side), np.int64)
        high = np.zeros((side, side), np.int64)
        dev = np.zeros((side, side), np.int64)
        flags = np.zeros((side, side), np.int64)
        i = np.arange(c + 1)[None, :].astype(np.float64)  # along x
        j = np.arange(c + 1)[:, None].astype(np.float64)  # along y
        for iy in range(side):
            for ix in range(side):
                X, Y = ix * c, iy * c
                xs = np.arange(X, X + c + 1) % n
                ys = np.arange(Y, Y + c + 1) % n
                s = heights[np.ix_(ys, xs)].astype(np.float64)  # s[j, i]
                h00, h0c, hcc, hc0 = s[0, 0], s[c, 0], s[c, c], s[0, c]
                upper_left = h00 + j * (h0c - h00) / c + i * (hcc - h0c) / c
                lower_right = h00 + i * (hc0 - h00) / c + j * (hcc - hc0) / c
                lower_left = h00 + i * (hc0 - h00) / c + j * (h0c - h00) / c
                upper_right = hcc + (c - i) * (h0c - hcc) / c + (c - j) * (hc0 - hcc) / c
                ul, lr = np.abs(upper_left - s), np.abs(lower_right - s)
                ll, ur = np.abs(lower_left - s), np.abs(upper_right - s)
                split = np.where(i < j, ul, np.where(i > j, lr, np.maximum(ul, lr)))
                other = np.where(i + j < c, ll, np.where(i + j > c, ur, np.maximum(ll, ur)))
                dev_split = min(int(split.max()), 65535)
                dev_other = min(int(other.max()), 65535)
                square_layers = layers[np.ix_(ys[:c], xs[:c])]
                f = (HOLE_FLAG if (square_layers == HOLE).all() else 0) | \
                    (CONTAINS_HOLE if (square_layers == HOLE).any() else 0)
                checker = (ix + iy) % 2 == 0
                parent_rises = level < top and (levels[level + 1][3][iy >> 1, ix >> 1] & RISING) != 0
                if level == 0:
                    rising = checker
                elif level <= 3:
                    rising = checker if checker == parent_rises else dev_split < dev_other
                else:
                    rising = dev_split < dev_other
                low[iy, ix] = s.min()
                high[iy, ix] = s.max()
                dev[iy, ix] = dev_split if rising else dev_other
                flags[iy, ix] = f | (RISING if rising else 0)
                if level < top:
                    p = levels[level + 1][2]
                    p[iy >> 1, ix >> 1] = max(p[iy >> 1, ix >> 1], dev[iy, ix])
        levels[level] = (low, high, dev, flags)
    return levels


# --- surfaces -------------------------------------------------------------------------------------------------

def corner_heights(heights, x, y):
    n = heights.shape[0]
    h = lambda a, b: np.float32(heights[b % n, a % n]) / np.float32(32)
    return h(x, y), h(x + 1, y), h(x, y + 1), h(x + 1, y + 1)


def surface(heights, rising, x, y, fx, fy, ss):
    """The height and unnormalised normal inside square (x, y), in float32 as the block computes them."""
    h00, h10, h01, h11 = corner_heights(heights, x, y)
    one = np.float32(1)
    if rising:
        if fy < fx:
            return h00 + fx * (h10 - h00) + fy * (h11 - h10), (h00 - h10, h10 - h11, ss)
        return h00 + fx * (h11 - h01) + fy * (h01 - h00), (h01 - h11, h00 - h01, ss)
    if fy < one - fx:
        return h10 + (one - fx) * (h00 - h10) + fy * (h01 - h00), (h00 - h10, h00 - h01, ss)
    return h10 + (one - fx) * (h01 - h11) + fy * (h11 - h10), (h01 - h11, h10 - h11, ss)


def triangles_of(heights, flags0, x, y, ss):
    """The two triangles of unreduced square (x, y) in block space, triangle 0 first."""
    n = heights.shape[0]
    H = lambda a, b: heights[b % n, a % n] / 32.0
    c = [np.array([x * ss, y * ss, H(x, y)]), np.array([x * ss, (y + 1) * ss, H(x, y + 1)]),
         np.array([(x + 1) * ss, (y + 1) * ss, H(x + 1, y + 1)]), np.array([(x + 1) * ss, y * ss, H(x + 1, y)])]
    if flags0[y % n, x % n] & RISING:
        return c, [(0, 1, 2), (0, 2, 3)]
    return c, [(0, 1, 3), (1, 2, 3)]


# --- commands -------------------------------------------------------------------------------------------------

def cmd_write7(path, size, seed, hole_fraction, *names):
    heights, layers = seeded_terrain(int(size), int(seed), float(hole_fraction), len(names))
    open(path, "wb").write(v7_bytes(heights, layers, list(names)))


def cmd_write7_raw(path):
    """A version-7 file from JSON on standard input: size, heights and layers (row-major lists), names."""
    request = json.load(sys.stdin)
    n = request["size"]
    heights = np.array(request["heights"], np.int64).reshape(n, n)
    layers = np.array(request["layers"], np.int64).reshape(n, n)
    open(path, "wb").write(v7_bytes(heights, layers, request["names"]))


def cmd_describe(path):
    """What the file holds, as the python reader sees it."""
    heights, layers, names = read_v7(path)
    n = heights.shape[0]
    print("size | | %d" % n)
    print("names | | %d" % len(names))
    for index, name in enumerate(names):
        print("name%d | | %d" % (index, len(name)), end="")
        print(" " + " ".join(str(b) for b in name.encode("latin-1")))
    print("bytes | | %s" % " ".join(str(v) for v in [heights.sum(), (heights * np.arange(n * n).reshape(n, n) % 65521).sum(),
                                                        layers.sum(), (layers * np.arange(n * n).reshape(n, n) % 65521).sum()]))
    rng = np.random.default_rng(n)
    points = [(x, y) for y in range(n) for x in range(n)] if n <= 8 else \
        [tuple(p) for p in rng.integers(0, n, (300, 2))]
    for x, y in points:
        print("sample | %d %d | %d %d" % (x, y, heights[y, x], layers[y, x]))


def cmd_grid(path):
    heights, layers, _ = read_v7(path)
    levels = brute_grid(heights, layers)
    for level, (low, high, dev, flags) in sorted(levels.items()):
        side = low.shape[0]
        for iy in range(side):
            for ix in range(side):
                print("square | %d %d %d | %d %d %d %d" % (level, ix, iy, low[iy, ix], high[iy, ix], dev[iy, ix],
                                                           flags[iy, ix]))


def cmd_points(path, square_size, tile, seed, count):
    """Heights, normals and layers at seeded points: on and beside diagonals, over holes, outside."""
    heights, layers, _ = read_v7(path)
    n = heights.shape[0]
    flags0 = brute_grid(heights, layers)[0][3]
    ss = np.float32(float(square_size))
    tile = tile == "1"
    rng = np.random.default_rng(int(seed))
    points = []
    for _ in range(int(count)):
        kind = rng.integers(0, 4)
        sx, sy = rng.uniform(-0.5 * n, 1.5 * n, 2) if tile else rng.uniform(-0.1 * n, 1.1 * n, 2)
        if kind == 1:  # on a rising diagonal's line
            sy = math.floor(sy) + (sx - math.floor(sx))
        elif kind == 2:  # on the other diagonal's line
            sy = math.floor(sy) + 1 - (sx - math.floor(sx))
        points.append((np.float32(sx * float(square_size)), np.float32(sy * float(square_size))))
    for px, py in points:
        gx, gy = np.float32(px * (np.float32(1) / ss)), np.float32(py * (np.float32(1) / ss))
        ix, iy = math.floor(gx), math.floor(gy)
        inputs = "%.9g %.9g" % (px, py)
        if not tile and (ix < 0 or iy < 0 or ix >= n or iy >= n):
            print("point | %s | 0" % inputs)
            continue
        fx, fy = np.float32(gx - np.float32(ix)), np.float32(gy - np.float32(iy))
        x, y = ix % n, iy % n
        f = flags0[y, x]
        h, normal = surface(heights, f & RISING, x, y, fx, fy, ss)
        normal = np.array(normal, np.float64)
        unit = normal / np.linalg.norm(normal)
        hole = 1 if f & HOLE_FLAG else 0
        print("point | %s | 1 %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d" % (inputs, hole, h, normal[0], normal[1],
                                                                           normal[2], unit[0], unit[1], unit[2],
                                                                           layers[y, x]))


def segment_hits(heights, layers, flags0, start, end, ss, tile, empty_collide):
    """Every triangle the segment meets, as (t, normal), over all squares its xy extent touches."""
    n = heights.shape[0]
    lo = np.floor(np.minimum(start[:2], end[:2]) / ss).astype(np.int64) - 1
    hi = np.floor(np.maximum(start[:2], end[:2]) / ss).astype(np.int64) + 1
    if not tile:
        lo, hi = np.maximum(lo, 0), np.minimum(hi, n - 1)
    if (hi < lo).any():
        return []
    ys, xs = np.mgrid[lo[1]:hi[1] + 1, lo[0]:hi[0] + 1]
    xs, ys = xs.flatten(), ys.flatten()
    vertical = start[0] == end[0] and start[1] == end[1]
    # A straight drop asks the point queries, for which a hole is one in every repeat.
    inside = ((xs >= 0) & (xs < n) & (ys >= 0) & (ys < n)) | vertical
    holes = inside & (layers[ys % n, xs % n] == HOLE)
    if vertical or not empty_collide:
        keep = ~holes
        xs, ys = xs[keep], ys[keep]
    H = lambda a, b: heights[b % n, a % n] / 32.0
    c = [np.stack([xs * ss, ys * ss, H(xs, ys)], 1), np.stack([xs * ss, (ys + 1) * ss, H(xs, ys + 1)], 1),
         np.stack([(xs + 1) * ss, (ys + 1) * ss, H(xs + 1, ys + 1)], 1),
         np.stack([(xs + 1) * ss, ys * ss, H(xs + 1, ys)], 1)]
    rising = (flags0[ys % n, xs % n] & RISING) != 0
    r = rising[:, None]
    tris = [(np.where(r, c[0], c[0]), np.where(r, c[1], c[1]), np.where(r, c[2], c[3])),
            (np.where(r, c[0], c[1]), np.where(r, c[2], c[2]), np.where(r, c[3], c[3]))]
    d = end - start
    hits = []
    for a, b, cc in tris:
        e1, e2 = b - a, cc - a
        p = np.cross(d, e2)
        det = (e1 * p).sum(1)
        ok = np.abs(det) > 1e-12
        det = np.where(ok, det, 1.0)
        tv = start - a
        u = (tv * p).sum(1) / det
        q = np.cross(tv, e1)
        v = (q * d).sum(1) / det
        t = (e2 * q).sum(1) / det
        eps = 1e-9
        ok &= (u >= -eps) & (v >= -eps) & (u + v <= 1 + eps) & (t >= 0) & (t <= 1)
        normal = np.cross(e1, e2)
        normal = np.where(normal[:, 2:3] < 0, -normal, normal)
        for k in np.nonzero(ok)[0]:
            hits.append((t[k], normal[k] / np.linalg.norm(normal[k])))
    return hits


def cmd_rays(path, square_size, tile, seed, count):
    """Seeded segments of every kind and their first hit against every triangle."""
    heights, layers, _ = read_v7(path)
    n = heights.shape[0]
    flags0 = brute_grid(heights, layers)[0][3]
    ss = float(square_size)
    tile = tile == "1"
    side = n * ss
    top = heights.max() / 32.0
    bottom = heights.min() / 32.0
    rng = np.random.default_rng(int(seed))
    kinds = ["long", "short", "grazing", "vertical", "xconst", "far"]
    for index in range(int(count)):
        kind = kinds[index % len(kinds)]
        span = 1.5 if tile else 1.0
        a = np.array([*rng.uniform(-0.2 * side, span * side, 2), rng.uniform(bottom, top + 20)])
        if kind == "long":
            a[2] = top + rng.uniform(1, 30)
            b = np.array([*rng.uniform(-0.2 * side, span * side, 2), bottom - rng.uniform(1, 30)])
        elif kind == "short":
            b = a + rng.uniform(-3, 3, 3) * ss
        elif kind == "grazing":
            b = a + np.array([*rng.uniform(-0.8, 0.8, 2) * side, rng.uniform(-2, 0)])
        elif kind == "vertical":
            a[2] = top + 10
            b = np.array([a[0], a[1], bottom - 10])
        elif kind == "xconst":
            a[2] = top + 5
            b = np.array([a[0], rng.uniform(-0.2 * side, span * side), bottom - 5])
        else:  # far: starts several blocks away (a million units when not tiling), ends inside
            a = np.array([-1.0e6 if not tile else -3.3 * side, rng.uniform(0, side), top + 50])
            b = np.array([rng.uniform(0.2, 0.8) * side, rng.uniform(0, side), bottom - 1])
        a, b = a.astype(np.float32).astype(np.float64), b.astype(np.float32).astype(np.float64)
        for empty in (0, 1):
            hits = segment_hits(heights, layers, flags0, a, b, ss, tile, empty)
            inputs = "%.9g %.9g %.9g %.9g %.9g %.9g %d" % (*a, *b, empty)
            if not hits:
                print("ray | %s | 0" % inputs)
                continue
            best = min(t for t, _ in hits)
            normals = [nrm for t, nrm in hits if t - best < 1e-6]
            print("ray | %s | 1 %.9g %s" % (inputs, best, " ".join("%.9g %.9g %.9g" % tuple(v) for v in normals)))


def cmd_polys(path, square_size, tile, seed, count):
    """The triangles under seeded boxes: per box its range, then each triangle's key and corners."""
    heights, layers, _ = read_v7(path)
    n = heights.shape[0]
    flags0 = brute_grid(heights, layers)[0][3]
    ss = float(square_size)
    tile = tile == "1"
    rng = np.random.default_rng(int(seed))
    root_high = heights.max() / 32.0
    boxes = []
    for index in range(int(count)):
        lo = rng.uniform(-0.3 * n * ss, 1.1 * n * ss, 3)
        size = rng.uniform(0.5, 6, 3) * ss
        z = rng.uniform(heights.min() / 32.0 - 5, root_high + 5)
        boxes.append((lo[0], lo[1], z - size[2], lo[0] + size[0], lo[1] + size[1], z))
    boxes.append((-3.5 * ss, 1.2 * ss, -10.0, (n + 300) * ss, 3.1 * ss, 3000.0))  # wider than 256 squares
    for box in boxes:
        box = tuple(float(np.float32(v)) for v in box)
        x0, x1 = math.floor(box[0] / ss), math.ceil(box[3] / ss)
        y0, y1 = math.floor(box[1] / ss), math.ceil(box[4] / ss)
        if not tile:
            x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, n), min(y1, n)
        x1 = min(x1, x0 + 256)
        window = lambda z: 0 if not z * 32 > 0 else min(math.trunc(float(np.float32(z) * np.float32(32))), 65535)
        zmin, zmax = window(box[2]), window(box[5])
        inputs = " ".join("%.9g" % v for v in box)
        corners = set()
        lines = []
        for y in range(y0, y1):
            for x in range(x0, x1):
                xm, ym = x % n, y % n
                inside = x == xm and y == ym
                if not tile and not inside:
                    continue
                if inside and layers[ym, xm] == HOLE:
                    continue
                lowest = heights[np.ix_([ym, (ym + 1) % n], [xm, (xm + 1) % n])].min()
                highest = heights[np.ix_([ym, (ym + 1) % n], [xm, (xm + 1) % n])].max()
                if lowest > zmax or highest < zmin:
                    continue
                c, tris = triangles_of(heights, flags0, x, y, ss)
                if not flags0[ym, xm] & RISING:
                    tris = [(1, 2, 3), (1, 3, 0)]
                key = ((xm << 16) + ym) * 2
                for k, tri in enumerate(tris):
                    pts = [c[v] for v in tri]
                    lines.append("tri | %s | %d %s" % (inputs, key + k, " ".join("%.9g" % v for p in pts for v in p)))
                for dx, dy in ((0, 0), (0, 1), (1, 1), (1, 0)):
                    corners.add((x + dx, y + dy))
        print("box | %s | %d %d" % (inputs, len(lines), len(corners)))
        for line in lines:
            print(line)


def cmd_convexes(path, square_size, x0, y0, x1, y1):
    """Per square of the range: whether it folds (two pieces) and its two unit triangle normals."""
    heights, layers, _ = read_v7(path)
    flags0 = brute_grid(heights, layers)[0][3]
    ss = float(square_size)
    for y in range(int(y0), int(y1)):
        for x in range(int(x0), int(x1)):
            c, _ = triangles_of(heights, flags0, x, y, ss)
            rising = flags0[y % heights.shape[0], x % heights.shape[0]] & RISING
            if rising:
                u, w = np.cross(c[0] - c[1], c[2] - c[1]), np.cross(c[2] - c[3], c[0] - c[3])
                probe = c[3] - c[1]
            else:
                u, w = np.cross(c[3] - c[0], c[1] - c[0]), np.cross(c[1] - c[2], c[3] - c[2])
                probe = c[2] - c[0]
            unit = lambda v: v / np.linalg.norm(v) if np.linalg.norm(v) > 0 else np.array([0.0, 0.0, 1.0])
            u, w = unit(u), unit(w)
            concave = 1 if np.dot(u, probe) > 1e-7 else 0
            print("square | %d %d | %d %d %s" % (x, y, concave, 1 if rising else 0,
                                                  " ".join("%.9g" % v for v in (*u, *w))))


def cmd_smooth(path, factor, iterations):
    heights, _, _ = read_v7(path)
    n = heights.shape[0]
    f = np.float32(min(max(float(factor), 0.0), 1.0))
    edge = (np.float32(1) - (np.float32(1) - f)) * np.float32(0.0833333358) * np.float32(2)
    corner = edge * np.float32(0.5)
    weights = [[corner, edge, corner], [edge, np.float32(1) - f, edge], [corner, edge, corner]]
    values = heights.astype(np.float32)
    for _ in range(int(iterations)):
        padded = np.pad(values, 1, mode="constant")
        out = np.zeros_like(values)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                shifted = padded[1 + dy:1 + dy + n, 1 + dx:1 + dx + n].copy()
                # Beyond the edges the centre stands in for the missing neighbour.
                ys, xs = np.mgrid[0:n, 0:n]
                outside = (ys + dy < 0) | (ys + dy >= n) | (xs + dx < 0) | (xs + dx >= n)
                shifted[outside] = values[outside]
                out = (out + weights[dy + 1][dx + 1] * shifted).astype(np.float32)
        values = out
    result = np.clip(np.ceil(values), 0, 65535).astype(np.int64)
    print("heights | | %s" % " ".join(str(v) for v in result.flatten()))


def cmd_height_png(path, bits, size, seed, height_scale):
    """A grey PNG of PIL's making and the heights an import must take from it."""
    from PIL import Image
    n = int(size)
    rng = np.random.default_rng(int(seed))
    scale = int(math.trunc(float(np.float32(float(height_scale)) * np.float32(32)))) & 0xFFFF
    if bits == "16":
        pixels = rng.integers(0, 65536, (n, n)).astype(np.uint16)
        pixels[0, 0], pixels[0, 1] = 0, 65535
        Image.fromarray(pixels.astype(np.uint16), mode="I;16").save(path)
        factor = np.float32(scale) / np.float32(65535)
    else:
        pixels = rng.integers(0, 256, (n, n)).astype(np.uint8)
        pixels[0, 0], pixels[0, 1] = 0, 255
        Image.fromarray(pixels, mode="L").save(path)
        factor = np.float32(scale) / np.float32(255)
    heights = np.ceil(pixels.astype(np.float32) * factor).astype(np.int64) & 0xFFFF
    print("heights | | %s" % " ".join(str(v) for v in heights.flatten()))


def png_depth(path):
    """The bit depth of a grey PNG from its header (colour type 0), else 0."""
    data = open(path, "rb").read(32)
    return data[24] if data[:8] == b"\x89PNG\r\n\x1a\n" and data[25] == 0 else 0


def cmd_check_height_png(png, ter):
    """Compares an exported height image, read by PIL, with trunc(65535 s / max) of the file."""
    from PIL import Image
    image = Image.open(png)
    heights, _, _ = read_v7(ter)
    pixels = np.array(image).astype(np.int64)
    top = heights.max()
    expected = np.zeros_like(heights) if top == 0 else (65535 * heights) // top
    bits = png_depth(png)
    print("image | | %d %d %d %d" % (bits, image.size[0], image.size[1], int((pixels != expected).sum())))


def cmd_check_mask_png(png, ter, layer):
    from PIL import Image
    image = Image.open(png)
    _, layers, _ = read_v7(ter)
    pixels = np.array(image).astype(np.int64)
    expected = np.where(layers == int(layer), 255, 0)
    bits = png_depth(png)
    print("mask | | %d %d %d %d" % (bits, image.size[0], image.size[1], int((pixels != expected).sum())))


def cmd_opacity_pngs(directory, size, seed):
    """Opacity images for an import: one grey, one RGBA (its channels used one by one); prints the layer
    map of a given list of (image, channel) choices read from standard input as JSON."""
    from PIL import Image
    n = int(size)
    rng = np.random.default_rng(int(seed))
    grey = rng.integers(0, 4, (n, n)).astype(np.uint8) * 60
    rgba = (rng.integers(0, 4, (n, n, 4)) * 60).astype(np.uint8)
    Image.fromarray(grey, mode="L").save(directory + "/grey.png")
    Image.fromarray(rgba, mode="RGBA").save(directory + "/color.png")
    choices = json.load(sys.stdin)
    maps = []
    for image, channel in choices:
        if image == "grey":
            maps.append(grey.astype(np.int64))
        else:
            index = "RGBA".find(channel.upper())
            maps.append(rgba[:, :, index].astype(np.int64) if index >= 0 and len(channel) == 1 else
                        np.full((n, n), 255, np.int64))
    layer = np.zeros((n, n), np.int64)
    best = np.full((n, n), -1, np.int64)
    for index, m in enumerate(maps):
        take = m >= best  # a later map wins a tie
        layer[take] = index
        best[take] = m[take]
    print("layers | | %s" % " ".join(str(v) for v in layer.flatten()))


def cmd_noise_heights():
    """The new-terrain command's mapping of a noise array (standard input, float32) to fixed-point heights."""
    values = np.frombuffer(sys.stdin.buffer.read(), "<f4")
    low, high = values.min(), values.max()
    scale = np.float32(300) / (high - low)
    h = ((values - low) * scale + np.float32(30)).astype(np.float32)
    fixed = np.trunc(h.astype(np.float64) * 32).astype(np.int64) & 0xFFFF
    print("heights | | %s" % " ".join(str(v) for v in fixed))
    print("range | | %.9g %.9g" % (h.min(), h.max()))


def cmd_legacy(path):
    """An older file from JSON on standard input; prints the heights' sum and the layer map a converter
    must make (the greatest coverage wins, the earlier map on a tie, only maps the file has)."""
    request = json.load(sys.stdin)
    version = request["version"]
    rng = np.random.default_rng(request.get("seed", 1))
    heights = rng.integers(0, 65536, (256, 256))
    flags = rng.integers(0, 256, (256, 256))
    if "slots" in request:
        flags = (flags & ~7) | np.array(request["slots"])[rng.integers(0, len(request["slots"]), (256, 256))]
    names = request["names"]
    kept = [name for name in names if name]
    alphas = []
    if request.get("alphas") == "ties":
        a = rng.integers(0, 256, (256, 256))
        alphas = [a.copy() for _ in kept]
    elif kept:
        alphas = [rng.integers(0, 256, (256, 256)) for _ in kept]
    blocks = tuple(bytes(rng.integers(0, 256, length).astype(np.uint8)) for length in request.get("blocks", [0, 0]))
    strings = tuple(bytes(rng.integers(65, 90, length).astype(np.uint8)) for length in request.get("strings", [0, 0]))
    data = legacy_bytes(version, heights, flags, names, alphas, blocks, strings)
    if request.get("cut"):
        data = data[:request["cut"]]
    open(path, "wb").write(data)
    if version == 1:
        slot = flags & 7
        layer = slot
    elif alphas:
        stack = np.stack(alphas)
        layer = np.argmax(stack, axis=0)  # the first of equal maxima
    else:
        layer = np.zeros((256, 256), np.int64)
    layer = np.minimum(layer, max(len(kept), 1) - 1)
    print("heights | | %d" % heights.sum())
    print("layers | | %s" % " ".join(str(v) for v in layer.flatten()))


def cmd_packet(mode):
    """Decodes a terrain update (standard input) with a bit reader of its own."""
    data = sys.stdin.buffer.read()
    at = [0]

    def bits(count):
        value = 0
        for k in range(count):
            bit = at[0] + k
            if bit >= len(data) * 8:
                sys.exit("cut short at bit %d" % bit)
            value |= ((data[bit // 8] >> (bit % 8)) & 1) << k
        at[0] += count
        return value

    def f32():
        return struct.unpack("<f", struct.pack("<I", bits(32)))[0]

    out = []
    if bits(1):
        out.append("placement " + " ".join("%g" % f32() for _ in range(16)))
    if bits(1):
        length = bits(8)
        if length == 255:
            length = bits(16)
        name = bytes(bits(8) for _ in range(length)).decode("latin-1")
        out.append("file %s %d" % (name, bits(32)))
    if bits(1):
        out.append("spacing %g %d" % (f32(), bits(1)))
    if bits(1):
        out.append("basetex %d" % bits(32))
    if bits(1):
        out.append("reshape")
    if bits(1):
        out.append("screenerror %d" % bits(32))
    print(" ; ".join(out + ["bits %d" % at[0]]))


COMMANDS = {
    "write7": cmd_write7,
    "write7raw": cmd_write7_raw,
    "describe": cmd_describe,
    "grid": cmd_grid,
    "points": cmd_points,
    "rays": cmd_rays,
    "polys": cmd_polys,
    "convexes": cmd_convexes,
    "smooth": cmd_smooth,
    "heightpng": cmd_height_png,
    "checkheightpng": cmd_check_height_png,
    "checkmaskpng": cmd_check_mask_png,
    "opacitypngs": cmd_opacity_pngs,
    "noiseheights": cmd_noise_heights,
    "legacy": cmd_legacy,
    "packet": cmd_packet,
}

if __name__ == "__main__":
    COMMANDS[sys.argv[1]](*sys.argv[2:])
