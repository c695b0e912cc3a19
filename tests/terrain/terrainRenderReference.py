"""What a terrain's drawing must hold, computed with numpy from the terrain file alone.

Cells: the quadtree of a file, every cell's 4485 vertices (grid samples clamped at the far edge, the block's
normals, the slope to the next sample, hanging skirts, empty flags), its bounds over the wrapped heights and
its layer mask; the shared index buffer and the quads it covers; the level-of-detail walk of a camera; the
layer index texture; the base texture composed from the layers; and which pixels of a frame seen from
above fall inside triangles that are empty at every corner.

Usage: terrainRenderReference.py <command> <arguments...>; see COMMANDS at the end. Commands print
"ok <count>" when everything matched, or the first mismatches.
"""
import json
import math
import struct
import sys

import numpy as np

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from terrainReference import read_v7, HOLE  # noqa: E402

GRID = 65
VERTS = GRID * GRID + 4 * GRID
LEAF = 64
F = np.float32


# --- cells ----------------------------------------------------------------------------------------------------

def tree(n):
    """Every cell (gx, gy, size, level), parents before children, children in the order (x, y), (x+h, y),
    (x, y+h), (x+h, y+h)."""
    out = []

    def walk(gx, gy, size, level):
        out.append((gx, gy, size, level))
        if size > LEAF:
            h = size // 2
            for dx, dy in ((0, 0), (h, 0), (0, h), (h, h)):
                walk(gx + dx, gy + dy, h, level + 1)

    walk(0, 0, n, 0)
    return out


def has_buffer(size, level):
    return level > 0 or size <= LEAF


def step_of(size):
    return max(size // LEAF, 1)


def height(heights, x, y):
    n = heights.shape[0]
    return heights[np.asarray(y) % n, np.asarray(x) % n].astype(F) * F(0.03125)


def normals_at(heights, sx, sy, ss):
    """The block's normal at samples (sx, sy): square (sx, sy) at its low corner, diagonal by the checker."""
    h00, h10 = height(heights, sx, sy), height(heights, sx + 1, sy)
    h01, h11 = height(heights, sx, sy + 1), height(heights, sx + 1, sy + 1)
    rising = (sx + sy) % 2 == 0
    nx = np.where(rising, h01 - h11, h00 - h10)
    ny = np.where(rising, h00 - h01, h00 - h01)
    nz = np.full(nx.shape, F(ss))
    length = np.sqrt(nx * nx + ny * ny + nz * nz).astype(F)
    return np.stack([nx / length, ny / length, nz / length], -1).astype(F)


def cell_vertices(heights, layers, ss, gx, gy, size):
    n = heights.shape[0]
    step = step_of(size)
    k = np.arange(GRID)
    sx = np.clip(gx + k * step, 0, n - 1)
    sy = np.clip(gy + k * step, 0, n - 1)
    SX, SY = np.meshgrid(sx, sy)  # [row r, column c]
    h = height(heights, SX, SY)
    to_next = height(heights, (SX + 1) % n, SY) - h
    out = np.zeros((GRID, GRID, 8), F)
    out[..., 0] = SX.astype(F) * F(ss)
    out[..., 1] = SY.astype(F) * F(ss)
    out[..., 2] = h
    out[..., 3:6] = normals_at(heights, SX, SY, ss)
    out[..., 6] = to_next
    out[..., 7] = np.where(layers[SY, SX] == HOLE, F(-1), F(1))
    grid = out.reshape(-1, 8)
    depth = F(step) * F(ss)
    skirts = []
    for edge in (out[0, :], out[GRID - 1, :], out[:, 0], out[:, GRID - 1]):
        s = edge.copy()
        s[:, 2] = s[:, 2] - depth
        s[:, 6] = -s[:, 6]
        skirts.append(s)
    return np.concatenate([grid] + skirts)


def leaf_bounds(heights, ss, gx, gy, size):
    o = np.minimum(np.arange(GRID), size)
    X, Y = np.meshgrid(gx + o, gy + o)
    p = np.stack([F(ss) * X.astype(F), F(ss) * Y.astype(F), height(heights, X, Y)], -1).reshape(-1, 3)
    return p.min(0), p.max(0)


def leaf_mask(layers, gx, gy, size):
    n = layers.shape[0]
    k = gx + np.arange(GRID) * step_of(size), gy + np.arange(GRID) * step_of(size)
    values = np.unique(layers[np.ix_(k[1] % n, k[0] % n)])
    mask = 0
    for v in values:
        if v != HOLE and v < 64:
            mask |= 1 << int(v)
    return mask


def expected_cells(heights, layers, ss):
    """(bounds min, bounds max, radius, mask) of every cell, keyed by (gx, gy, size)."""
    out = {}

    def walk(gx, gy, size):
        if size > LEAF:
            h = size // 2
            kids = [walk(gx + dx, gy + dy, h) for dx, dy in ((0, 0), (h, 0), (0, h), (h, h))]
            lo = np.min([k[0] for k in kids], 0)
            hi = np.max([k[1] for k in kids], 0)
            mask = 0
            for k in kids:
                mask |= k[3]
        else:
            lo, hi = leaf_bounds(heights, ss, gx, gy, size)
            mask = leaf_mask(layers, gx, gy, size)
        d = (hi - lo).astype(F)
        radius = F(np.sqrt(F(d[0] * d[0] + d[1] * d[1]) + d[2] * d[2])) * F(0.5)
        out[(gx, gy, size)] = (lo, hi, radius, mask)
        return out[(gx, gy, size)]

    walk(0, 0, heights.shape[0])
    return out


def read_cell_dump(path):
    """Records of gx, gy, size, level (S32 S32 U32 U32), the box and radius (7 F32), the mask (U64), the
    vertex count (U32) and the vertices."""
    data = open(path, "rb").read()
    at = 0
    cells = []
    while at < len(data):
        gx, gy, size, level = struct.unpack_from("<iiII", data, at)
        at += 16
        box = np.frombuffer(data, "<f4", 7, at)
        at += 28
        mask, count = struct.unpack_from("<QI", data, at)
        at += 12
        vertices = np.frombuffer(data, "<f4", count * 8, at).reshape(count, 8)
        at += count * 32
        cells.append(dict(gx=gx, gy=gy, size=size, level=level, lo=box[0:3], hi=box[3:6], radius=box[6],
                          mask=mask, vertices=vertices))
    return cells


def cmd_cells(ter, ss, dump):
    """The dumped cells against the tree, vertices, bounds and masks of the file."""
    heights, layers, _ = read_v7(ter)
    ss = float(ss)
    cells = read_cell_dump(dump)
    errors = []
    shape = [(c["gx"], c["gy"], c["size"], c["level"]) for c in cells]
    if shape != tree(heights.shape[0]):
        errors.append("tree %s" % shape[:8])
    expected = expected_cells(heights, layers, ss)
    checked = 0
    for c in cells:
        key = (c["gx"], c["gy"], c["size"])
        name = "cell %d %d %d" % key
        lo, hi, radius, mask = expected[key]
        if not (np.array_equal(c["lo"], lo) and np.array_equal(c["hi"], hi)):
            errors.append("%s box %s %s, expected %s %s" % (name, c["lo"], c["hi"], lo, hi))
        if abs(float(c["radius"]) - float(radius)) > 1e-4 * max(1.0, float(radius)):
            errors.append("%s radius %r, expected %r" % (name, float(c["radius"]), float(radius)))
        if c["mask"] != mask:
            errors.append("%s mask %x, expected %x" % (name, c["mask"], mask))
        want = VERTS if has_buffer(c["size"], c["level"]) else 0
        if len(c["vertices"]) != want:
            errors.append("%s holds %d vertices, expected %d" % (name, len(c["vertices"]), want))
            continue
        if want:
            v = c["vertices"]
            e = cell_vertices(heights, layers, ss, c["gx"], c["gy"], c["size"])
            exact = [0, 1, 2, 6, 7]
            bad = np.argwhere(v[:, exact] != e[:, exact])
            if len(bad):
                i, j = bad[0]
                errors.append("%s vertex %d field %d: %r, expected %r" % (name, i, exact[j], v[i, exact[j]],
                                                                          e[i, exact[j]]))
            nbad = np.argwhere(np.abs(v[:, 3:6] - e[:, 3:6]) > 3e-7)
            if len(nbad):
                i, j = nbad[0]
                errors.append("%s vertex %d normal %s, expected %s" % (name, i, v[i, 3:6], e[i, 3:6]))
        checked += 1
    report(errors, checked)


# --- the shared index buffer ------------------------------------------------------------------------------------

def expected_indices():
    out = []
    for y in range(64):
        for x in range(64):
            i = y * 65 + x
            if (x + y) % 2 == 0:
                out += [i, i + 65, i + 66, i, i + 66, i + 1]
            else:
                out += [i + 1, i, i + 65, i + 1, i + 65, i + 66]
    for j in range(64):
        out += [4225 + j, j, j + 1, 4226 + j, 4225 + j, j + 1]
    for j in range(64):
        c = 4161 + j
        out += [c, c - 1, c + 129, c, c + 129, c + 130]
    for j in range(64):
        c, d = 65 * (j + 1), 4355 + j
        out += [c, c - 65, d, c, d, d + 1]
    for j in range(64):
        d, c = 4420 + j, 129 + 65 * j
        out += [d, c - 65, c, d + 1, d, c]
    return out


def cmd_indices(dump):
    """The index buffer against the five groups, and each grid quad covered by two triangles of the same
    winding that share its diagonal."""
    got = np.frombuffer(open(dump, "rb").read(), "<u2").astype(np.int64)
    want = np.array(expected_indices())
    errors = []
    if len(got) != 26112 or len(want) != 26112:
        errors.append("%d indices" % len(got))
    elif not np.array_equal(got, want):
        i = int(np.argmax(got != want))
        errors.append("index %d is %d, expected %d" % (i, got[i], want[i]))
    tris = got[: 64 * 64 * 6].reshape(-1, 3)
    col, row = tris % 65, tris // 65
    area = (col[:, 1] - col[:, 0]) * (row[:, 2] - row[:, 0]) - (col[:, 2] - col[:, 0]) * (row[:, 1] - row[:, 0])
    if not (np.all(area > 0) or np.all(area < 0)):
        errors.append("grid triangles of both windings")
    quads = {}
    for t in range(len(tris)):
        qx, qy = col[t].min(), row[t].min()
        if col[t].max() - qx != 1 or row[t].max() - qy != 1:
            errors.append("triangle %d spans more than one quad" % t)
            break
        quads.setdefault((qx, qy), []).append(set(tris[t]))
    for y in range(64):
        for x in range(64):
            pair = quads.get((x, y), [])
            i = y * 65 + x
            if len(pair) != 2 or pair[0] | pair[1] != {i, i + 1, i + 65, i + 66} or len(pair[0] & pair[1]) != 2:
                errors.append("quad %d %d covered by %s" % (x, y, pair))
                break
    report(errors, len(got) // 3)


# --- level of detail --------------------------------------------------------------------------------------------

def frustum_planes(camera):
    """Inward planes (normal, d) with normal . p + d > 0 inside, from the camera's place, axes and lens."""
    eye = np.array(camera["position"], float)
    right, forward, up = (np.array(camera["axes"][i], float) for i in range(3))
    l, r, t, b, near, far = (camera["lens"][k] for k in ("left", "right", "top", "bottom", "near", "far"))
    k = far / near

    def at(x, dist, z, scale=1.0):
        return eye + right * x * scale + forward * dist + up * z * scale

    nlt, nrt, nlb, nrb = at(l, near, t), at(r, near, t), at(l, near, b), at(r, near, b)
    flt, frt, flb, frb = at(l, far, t, k), at(r, far, t, k), at(l, far, b, k), at(r, far, b, k)
    centre = (nlt + nrb + flt + frb) / 4.0

    def plane(a, b_, c):
        normal = np.cross(b_ - a, c - a)
        normal /= np.linalg.norm(normal)
        d = -normal.dot(a)
        if normal.dot(centre) + d < 0:
            normal, d = -normal, -d
        return normal, d

    return [plane(eye, nlt, nlb), plane(eye, nrt, nrb), plane(nlt, nrt, nlb), plane(flt, frt, flb),
            plane(eye, nlt, nrt), plane(eye, nlb, nrb)]


def cmd_lod(ter):
    """The cells a camera collects (JSON on standard input: square size, screen error, lod scale, screen
    scale, the camera in block space and its lens), each "gx gy size", or "ambiguous" when a decision lies
    too near its boundary to tell."""
    view = json.load(sys.stdin)
    heights, layers, _ = read_v7(ter)
    ss = view["squareSize"]
    cells = expected_cells(heights, layers, ss)
    planes = frustum_planes(view)
    cam = np.array(view["position"], float)
    threshold = max(int(view["screenError"] * view["lodScale"]), 0)
    scale = view["screenScale"]
    out, ambiguous = [], []

    def outside(lo, hi):
        for normal, d in planes:
            far_corner = np.where(normal > 0, hi, lo)
            dist = normal.dot(far_corner) + d
            if abs(dist) < 1e-3:
                ambiguous.append("plane")
            if dist <= 0:
                return True
        return False

    def walk(gx, gy, size, level):
        if has_buffer(size, level) and size <= LEAF:
            out.append((gx, gy, size))
            return
        h = size // 2
        for dx, dy in ((0, 0), (h, 0), (0, h), (h, h)):
            cx, cy = gx + dx, gy + dy
            lo, hi, radius, _ = cells[(cx, cy, h)]
            if outside(lo.astype(float), hi.astype(float)):
                continue
            centre = (lo.astype(float) + hi.astype(float)) / 2.0
            d = np.linalg.norm(centre - cam) - float(radius)
            if not d > 0:
                d = 0.001
            x = scale * (h // LEAF) * ss / d
            if threshold > 0 and abs(x - (threshold - 1)) < 1e-3 * max(1.0, x):
                ambiguous.append("error")
            if math.ceil(x) >= threshold:
                walk(cx, cy, h, level + 1)
            else:
                out.append((cx, cy, h))

    walk(0, 0, heights.shape[0], 0)
    if ambiguous:
        print("ambiguous", " ".join(sorted(set(ambiguous))))
    print(" ".join("%d %d %d" % c for c in out))


# --- the layer index texture --------------------------------------------------------------------------------------

def layer_texels(layers):
    flat = layers.reshape(-1)
    count = len(flat)
    n = layers.shape[0]
    i = np.arange(count)

    def neighbour(offset):
        j = i + offset
        return np.where(j < count, flat[np.minimum(j, count - 1)], flat)

    return np.stack([flat, neighbour(1), neighbour(n), neighbour(n + 1)], -1).astype(np.uint8)


def cmd_layertex(ter, dump, pitch):
    """The texture's rows (pitch bytes apart) against each sample's layer and those of its neighbours."""
    _, layers, _ = read_v7(ter)
    n = layers.shape[0]
    data = np.frombuffer(open(dump, "rb").read(), np.uint8)
    pitch = int(pitch)
    errors = []
    if len(data) < pitch * (n - 1) + n * 4:
        errors.append("%d bytes for %d rows of pitch %d" % (len(data), n, pitch))
    else:
        got = np.stack([data[y * pitch: y * pitch + n * 4] for y in range(n)]).reshape(n * n, 4)
        want = layer_texels(layers)
        bad = np.argwhere(np.any(got != want, -1))
        if len(bad):
            i = int(bad[0][0])
            errors.append("texel %d %d is %s, expected %s" % (i % n, i // n, list(got[i]), list(want[i])))
    report(errors, n * n)


# --- the base texture -----------------------------------------------------------------------------------------------

def calc_blend(tex_id, u, v, layer_size, sample):
    """The terrain shader's layer weight: sample holds, per pixel, the square's own layer and those of its
    +x, +y and diagonal neighbours."""
    fx, fy = np.modf(u * layer_size)[0], np.modf(v * layer_size)[0]
    weights = [(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy]
    return sum(np.where(sample[..., k] == tex_id, weights[k], 0.0) for k in range(4))


def compose(blend):
    """The base texture the blend shader lays down over opaque black (rows are terrain y), as 0..255, and
    how many layers cover each texel only partly."""
    _, layers, _ = read_v7(blend["ter"])
    n = layers.shape[0]
    size = blend["texSize"]
    centres = (np.arange(size) + 0.5) / size
    u, v = np.meshgrid(centres, centres)
    texels = layer_texels(layers).reshape(n, n, 4)
    sample = texels[np.floor(v * n).astype(int), np.floor(u * n).astype(int)].astype(float)
    out = np.zeros((size, size, 3))
    partial = np.zeros((size, size), int)
    for layer in blend["layers"]:
        colour = np.array(layer["colour"], float)
        a = calc_blend(layer["id"], u, v, n, sample)
        partial += (a > 0) & (a < 1)
        out = colour * a[..., None] + out * (1 - a[..., None])
    return out, partial


def cmd_compose():
    """The composed texture (JSON on standard input: the file, the size, each drawn layer's id and solid
    colour, the image to check, raw R, G, B, A rows or a DDS file) against the blend of the layers. Each
    blend that covers a texel only partly may round its 8 bits once ("perBlend"), so a texel may stray from
    the exact blend by that many steps times such blends (at least once), and half a step; a DDS,
    compressed, by at most "tolerance", and by "meanTolerance" on average."""
    check = json.load(sys.stdin)
    want, partial = compose(check)
    size = check["texSize"]
    if check["image"].endswith(".dds"):
        from PIL import Image
        got = np.asarray(Image.open(check["image"]).convert("RGB"), float)
        allowed = np.full(partial.shape, float(check["tolerance"]))
    else:
        got = np.frombuffer(open(check["image"], "rb").read(), np.uint8).reshape(size, size, 4)[..., :3].astype(float)
        # Half a step more: the exact blend lies between two 8-bit values.
        allowed = check["perBlend"] * np.maximum(partial, 1).astype(float) + 0.5
    errors = []
    if got.shape != want.shape:
        errors.append("image %s, expected %s" % (got.shape, want.shape))
    else:
        diff = np.abs(got - want).max(-1)
        over = diff - allowed
        if over.max() > 0:
            y, x = np.unravel_index(int(np.argmax(over)), over.shape)
            errors.append("texel %d %d is %s, expected %s (%.1f off, %d allowed)" % (
                x, y, got[y, x].tolist(), np.round(want[y, x], 2).tolist(), diff[y, x], allowed[y, x]))
        mean = np.abs(got - want).mean()
        if mean > check.get("meanTolerance", 1e9):
            errors.append("%.2f off on average" % mean)
    report(errors, size * size)


def cmd_dds(path):
    """A DXT1 cache file's header: "DDS ", its size, FourCC and the mip count, as "<width> <height> <fourcc>
    <mips> <linear size>"."""
    data = open(path, "rb").read()
    magic, header_size, flags, height, width, linear, depth, mips = struct.unpack_from("<4sIIIIIII", data, 0)
    fourcc = data[84:88].decode("latin-1")
    print(magic.decode("latin-1"), header_size, width, height, fourcc, mips, linear)


# --- holes seen from above -----------------------------------------------------------------------------------------------

def cmd_holes():
    """Each pixel of a frame (JSON on standard input: the view-projection rows, the viewport, the file and
    square size, the frame's B, G, R, A bytes in hex and the clear colour): "clear" inside a projected
    triangle empty at every corner, "terrain" inside any other, "edge" within a pixel of an outline."""
    frame_input = json.load(sys.stdin)
    heights, layers, _ = read_v7(frame_input["ter"])
    n = heights.shape[0]
    ss = frame_input["squareSize"]
    w, h = frame_input["width"], frame_input["height"]
    m = np.array(frame_input["viewProjection"], float).reshape(4, 4)
    frame = np.frombuffer(bytes.fromhex(frame_input["frame"]), np.uint8).reshape(h, w, 4)
    clear = np.array(frame_input["clear"], np.uint8)

    def project(x, y):
        p = m.dot([x * ss, y * ss, heights[y % n, x % n] / 32.0, 1.0])
        return np.array([(p[0] / p[3] + 1) * 0.5 * w, (1 - p[1] / p[3]) * 0.5 * h])

    # Direct3D 9 samples pixel (i, j) at screen position (i, j).
    xs = np.arange(w).astype(float)
    ys = np.arange(h).astype(float)
    PX, PY = np.meshgrid(xs, ys)
    inside_empty = np.zeros((h, w), bool)
    inside_any = np.zeros((h, w), bool)
    near_edge = np.zeros((h, w), bool)
    outline = {}
    lo, hi = frame_input["window"]
    for qy in range(lo[1], hi[1]):
        for qx in range(lo[0], hi[0]):
            corners = [(qx, qy), (qx, qy + 1), (qx + 1, qy + 1), (qx + 1, qy)]
            if (qx + qy) % 2 == 0:
                tris = [(0, 1, 2), (0, 2, 3)]
            else:
                tris = [(3, 0, 1), (3, 1, 2)]
            pts = [project(*c) for c in corners]
            empty = [layers[min(c[1], n - 1), min(c[0], n - 1)] == HOLE for c in corners]
            for t in tris:
                inside, _ = triangle_cover(PX, PY, *(pts[k] for k in t))
                inside_any |= inside
                if all(empty[k] for k in t):
                    inside_empty |= inside
                    # The edges an empty triangle shares with no other empty one outline the hole.
                    for e in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
                        key = tuple(sorted((corners[e[0]], corners[e[1]])))
                        outline[key] = outline.get(key, 0) + 1
    for (p, q), count in outline.items():
        if count == 1:
            near_edge |= segment_band(PX, PY, project(*p), project(*q))
    is_clear = np.all(frame[..., :3] == clear[:3], -1)
    errors = []
    clear_count = terrain_count = 0
    for y in range(h):
        for x in range(w):
            if near_edge[y, x] or not inside_any[y, x]:
                continue
            if inside_empty[y, x]:
                clear_count += 1
                if not is_clear[y, x]:
                    errors.append("pixel %d %d shows terrain inside a hole" % (x, y))
            else:
                terrain_count += 1
                if is_clear[y, x]:
                    errors.append("pixel %d %d is clear outside the holes" % (x, y))
    print("clear %d terrain %d" % (clear_count, terrain_count))
    report(errors[:10], clear_count + terrain_count)


def triangle_cover(PX, PY, a, b, c):
    """Pixels whose sample lies inside the triangle, and those within a pixel of one of its edges."""
    def side(p, q):
        ex, ey = q - p
        length = math.hypot(ex, ey) or 1.0
        return ((PX - p[0]) * ey - (PY - p[1]) * ex) / length

    orient = np.sign((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
    if orient == 0:
        zero = np.zeros(PX.shape, bool)
        return zero, zero
    signed = [v * -orient for v in (side(a, b), side(b, c), side(c, a))]
    inside = (signed[0] > 0) & (signed[1] > 0) & (signed[2] > 0)
    edge = segment_band(PX, PY, a, b) | segment_band(PX, PY, b, c) | segment_band(PX, PY, c, a)
    return inside, edge


def segment_band(PX, PY, p, q):
    """Pixels whose sample lies within a pixel of the segment."""
    d = q - p
    t = np.clip(((PX - p[0]) * d[0] + (PY - p[1]) * d[1]) / max(float(d.dot(d)), 1e-9), 0.0, 1.0)
    return np.hypot(PX - (p[0] + t * d[0]), PY - (p[1] + t * d[1])) < 1.0


def report(errors, checked):
    if errors:
        print("\n".join(errors[:10]))
        sys.exit(1)
    print("ok %d" % checked)


COMMANDS = {
    "cells": cmd_cells,
    "indices": cmd_indices,
    "lod": cmd_lod,
    "layertex": cmd_layertex,
    "compose": cmd_compose,
    "dds": cmd_dds,
    "holes": cmd_holes,
}

if __name__ == "__main__":
    COMMANDS[sys.argv[1]](*sys.argv[2:])
