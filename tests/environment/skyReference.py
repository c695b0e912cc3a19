#!/usr/bin/python3
"""Outside answers for the sky tests, one request a line on standard input, one answer line each:

  grid R centre inner rim          25 points of the cloud dome as "x y z alpha" groups
  clip a b c d n (x y z u v p q)*n  the polygon clipped to keep a x + b y + c z + d >= 0; the count, then
                                    the points with their texture coordinate and both alphas
  box distance width cut           c, the top ring, the face texture coordinates, the horizon height and
                                   the four cloud clip planes for the cut height
  band c h0 h1                     ring 0, ring 1 (17 points each) and the 8 cap points
  sky HEX                          the fields of a Sky ghost update, name=value
  skypacket INDEX HEX              a whole data packet of a connection: the header, an empty event
                                   section, then the ghost section, whose updates must all be of the ghost
                                   of that index; "kind=N" (the packet type) and, for a data packet,
                                   "updates=N" and the fields of the last update as "sky" gives them,
                                   "end=1" when the section closes right after it
  dome HEIGHT                      the 2500 cloud dome vertices as "x y z u v" groups, row by row
  frames HEIGHT                    the same with "x y z nx ny nz bx by bz tx ty tz u v" groups
  indices                          the dome's 14406 indices
  bandrows c h1 height             for each pixel row of a view of the given height looking level along +y
                                   with a 90 degree field of view: the band's opacity at the middle column
                                   (1 below the horizon, 0 above the band), by perspective-correct
                                   interpolation along the strip from (0, c, 0) to (0, r1, h1)
  cloudview R centre inner rim size elevation
                                   for each pixel of a square view of that size from the origin, looking
                                   along +y raised by the elevation in degrees, with a 90 degree field of
                                   view, rows from the top, columns from the left: "alpha face", the cloud
                                   layer's alpha where the pixel's ray meets the dome, each cell clipped
                                   and drawn as a fan, interpolated in 3D over the triangle it meets (-1
                                   where it meets none), and the box face behind it (0 y-, 1 x+, 2 y+,
                                   3 x-, 4 top, 5 bottom)
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ghostPacket import ghost_packet, text  # noqa: E402

EPS = 0.005


def grid(radius, centre, inner, rim):
    out = []
    h = radius * 0.5
    for r in range(5):
        for k in range(5):
            if r in (0, 4) or k in (0, 4):
                height = rim
            elif r == 2 and k == 2:
                height = centre
            else:
                height = inner
            x, y, z = k * h - radius, radius - r * h, height * radius
            a = 1.3 - math.hypot(x, y) / radius
            a = 0.0 if a < 0.4 else (1.0 if a > 0.8 else a)
            out += [x, y, z, a]
    return out


def clip(plane, points):
    """Sutherland-Hodgman with a thick plane: points within EPS count as on it and are kept; an edge from
    a kept point into the back, or from the back out of it, is cut where it meets the plane."""
    normal, d = np.array(plane[:3]), plane[3]
    pts = [np.array(p, dtype=float) for p in points]
    dist = [float(normal @ p[:3]) + d for p in pts]
    side = ["f" if x >= EPS else ("b" if x <= -EPS else "o") for x in dist]
    if "f" not in side:
        return []
    n = len(pts)
    s = side.index("f")
    order = [(s + i) % n for i in range(n)]
    out = []

    def cut(a, b):
        edge = pts[b][:3] - pts[a][:3]
        t = -dist[a] / float(normal @ edge)
        return pts[a] + (pts[b] - pts[a]) * t

    for i, cur in enumerate(order):
        nxt = order[(i + 1) % n]
        if side[cur] != "b":
            out.append(pts[cur])
            if side[cur] == "f" and side[nxt] == "b":
                out.append(cut(cur, nxt))
        elif side[nxt] != "b":
            out.append(cut(cur, nxt))
    return out


def box(distance, width, cut):
    f32 = np.float32
    box_width = f32(distance) * f32(0.2)
    c = float(box_width) / math.sqrt(3.0)
    ring = [(-c, -c, c), (c, -c, c), (c, c, c), (-c, c, c), (-c, -c, c)]
    n = float(width)
    tex = []
    for u, v in ((0, 0), (1, 0), (1, 1), (0, 1)):
        tex += [u * (n - 1) / n + 0.5 / n, v * (n - 1) / n + 0.5 / n]
    beta = math.atan2(cut, c)
    s, co = math.sin(beta), math.cos(beta)
    planes = [s, 0, co, 0, -s, 0, co, 0, 0, s, co, 0, 0, -s, co, 0]
    return [c] + [x for p in ring for x in p] + tex + [c / math.sqrt(2.0)] + planes


def band(c, h0, h1):
    f32 = np.float32
    r0 = c * math.sqrt(max(0.0, 1.0 - (h0 / c) ** 2))
    t = min(max(h1 / c, 0.0), 1.0)
    r1 = c * math.sqrt(1.0 - t * t)
    ring0, ring1 = [], []
    theta, step = f32(0.0), f32(math.pi / 8.0)
    for _ in range(17):
        th = float(theta)
        ring0 += [-r0 * math.cos(th), r0 * math.sin(th), h0]
        ring1 += [-r1 * math.cos(th), r1 * math.sin(th), h1]
        theta = f32(theta + step)
    cap = [-c, c, h0 - 1, -c, 0, h0 - 1] + ring0[:15] + [0, c, h0 - 1]
    return ring0 + ring1 + cap


def sky_fields(r):
    out = {}

    def string():
        length = r.read(8)
        if length == 255:
            length = r.read(16)
        return bytes(r.read(8) for _ in range(length)).decode("utf-8")

    out["init"] = int(r.flag())
    if out["init"]:
        out["materialList"] = string()
        out["useSkyTextures"] = r.read(8)
        out["renderBottomTexture"] = r.read(8)
        for ch in ("red", "green", "blue"):
            out["solid" + ch] = repr(r.f32())
        out["noRenderBans"] = int(r.flag())
        out["banHeight"] = repr(r.f32())
        for i in range(3):
            out["height%d" % i] = repr(r.f32())
            out["speed%d" % i] = repr(r.f32())
        for axis in "xyz":
            out["initWind" + axis] = repr(r.f32())
    out["wind"] = int(r.flag())
    if out["wind"]:
        for axis in "xyz":
            out["wind" + axis] = repr(r.f32())
    out["glow"] = int(r.flag())
    if out["glow"]:
        out["skyGlow"] = int(r.flag())
        if out["skyGlow"]:
            for ch in ("red", "green", "blue"):
                out["glow" + ch] = repr(r.f32())
    return out


def sky(data):
    r = BitReader(data)
    out = sky_fields(r)
    out["bits"] = r.pos
    return text(out)


def sky_packet(index, data):
    return ghost_packet(index, data, sky_fields)


def dome_points(height, extra=0):
    n = 50 + extra
    k = np.arange(n, dtype=np.float64)
    t = (k / 49.0 - 0.5) * 2.0
    tt, oo = np.meshgrid(t, t)  # tt varies along columns (k), oo along rows (r)
    z = (np.cos(np.sqrt(tt * tt + oo * oo)) - (math.cos(1.0) + 0.01)) * height
    return np.stack([tt * 16.0, oo * 16.0, z], axis=-1), tt, oo


def dome(height):
    p, tt, oo = dome_points(height)
    return np.concatenate([p, tt[..., None], oo[..., None]], axis=-1).reshape(-1)


def unit(v):
    length = np.linalg.norm(v, axis=-1, keepdims=True)
    return np.where(length > 0, v / np.where(length > 0, length, 1), 0)


def frames(height):
    p, tt, oo = dome_points(height, extra=1)
    tangent = unit(p[:-1, 1:] - p[:-1, :-1])
    binormal = unit(p[1:, :-1] - p[:-1, :-1])
    normal = unit(np.cross(binormal, tangent))
    base = p[:-1, :-1]
    return np.concatenate([base, normal, binormal, tangent, tt[:-1, :-1, None], oo[:-1, :-1, None]],
                          axis=-1).reshape(-1)


def indices():
    out = []
    for r in range(49):
        for k in range(49):
            c = r * 50 + k
            out += [c, c + 1, c + 51, c, c + 51, c + 50]
    return out


def bandrows(c, h1, height):
    r1 = c * math.sqrt(1.0 - min(max(h1 / c, 0.0), 1.0) ** 2)
    out = []
    for row in range(int(height)):
        v = 1.0 - (row + 0.5) * 2.0 / height  # the row centre's height on the screen, -1 to 1
        if v <= 0.0:
            out.append(1.0)
            continue
        s = v * c / (h1 - v * (r1 - c))  # where the ray meets the strip's middle edge
        out.append(max(0.0, 1.0 - s) if 0.0 <= s <= 1.0 else 0.0)
    return out


def cloudview(radius, centre, inner, rim, size, elevation):
    size = int(size)
    g = np.array(grid(radius, centre, inner, rim)).reshape(25, 4)
    pos, alpha = g[:, :3], g[:, 3]
    e = math.radians(elevation)
    forward = np.array([0.0, math.cos(e), math.sin(e)])
    up = np.array([0.0, -math.sin(e), math.cos(e)])
    right = np.array([1.0, 0.0, 0.0])
    centres = (np.arange(size) + 0.5) * 2.0 / size
    xs, ys = np.meshgrid(centres - 1.0, 1.0 - centres)  # ys: rows from the top
    rays = xs.reshape(-1, 1) * right + ys.reshape(-1, 1) * up + forward
    best_t = np.full(len(rays), np.inf)
    out = np.full(len(rays), -1.0)
    for r in range(4):
        for k in range(4):
            a = r * 5 + k
            # The cell as the layer draws it: clipped by the sky's four planes for a band at height 0 (the
            # clipper starts its output at the first point in front), then a fan from its first point.
            cell = [list(pos[i]) + [0.0, 0.0, alpha[i], 1.0] for i in (a, a + 5, a + 6, a + 1)]
            for _ in range(4):
                cell = clip([0.0, 0.0, 1.0, 0.0], cell) if cell else []
            for i in range(1, len(cell) - 1):
                tri = (cell[0], cell[i], cell[i + 1])
                p0, p1, p2 = (np.array(t[:3]) for t in tri)
                a0, a1, a2 = (t[5] * t[6] for t in tri)
                e1, e2 = p1 - p0, p2 - p0
                # Moller-Trumbore for rays from the origin.
                h = np.cross(rays, e2)
                det = h @ e1
                ok = np.abs(det) > 1e-12
                inv = np.where(ok, 1.0 / np.where(ok, det, 1.0), 0.0)
                s_vec = -p0
                u = (h @ s_vec) * inv
                q = np.cross(s_vec, e1)
                v = (rays @ q) * inv
                t = (q @ e2) * inv
                hit = ok & (u >= -1e-9) & (v >= -1e-9) & (u + v <= 1 + 1e-9) & (t > 0) & (t < best_t)
                value = (1 - u - v) * a0 + u * a1 + v * a2
                out = np.where(hit, value, out)
                best_t = np.where(hit, t, best_t)
    ax, ay, az = np.abs(rays).T
    side = np.where(ax >= ay, np.where(rays[:, 0] > 0, 1, 3), np.where(rays[:, 1] > 0, 2, 0))
    face = np.where(az >= np.maximum(ax, ay), np.where(rays[:, 2] > 0, 4, 5), side)
    return np.stack([out, face], axis=-1).reshape(-1)


def numbers(values):
    return " ".join(repr(float(v)) for v in values)


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    kind, args = words[0], words[1:]
    if kind == "grid":
        print(numbers(grid(*map(float, args))))
    elif kind == "clip":
        values = list(map(float, args))
        plane, count = values[:4], int(values[4])
        points = [values[5 + 7 * i: 12 + 7 * i] for i in range(count)]
        result = clip(plane, points)
        print(numbers([len(result)] + [x for p in result for x in p]))
    elif kind == "box":
        print(numbers(box(*map(float, args))))
    elif kind == "band":
        print(numbers(band(*map(float, args))))
    elif kind == "dome":
        print(numbers(dome(float(args[0]))))
    elif kind == "frames":
        print(numbers(frames(float(args[0]))))
    elif kind == "bandrows":
        print(numbers(bandrows(*map(float, args))))
    elif kind == "cloudview":
        print(numbers(cloudview(*map(float, args))))
    elif kind == "indices":
        print(" ".join(str(i) for i in indices()))
    elif kind == "skypacket":
        print(sky_packet(int(args[0]), bytes.fromhex(args[1])))
    elif kind == "sky":
        print(sky(bytes.fromhex(args[0]) if args else b""))
    else:
        sys.exit("unknown request " + kind)
