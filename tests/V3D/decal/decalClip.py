#!/usr/bin/python3
"""Decal clipping, computed straight from its rules, independently of the engine.

  decalClip.py clip     JSON on standard input:
                          {"vertices": [[x, y, z], ...], "polygons": [[i, j, k, ...], ...],
                           "position": [..], "normal": [..], "tangent": [..], "size": s,
                           "rect": [px, py, ex, ey], "depth": [below, above] (optional)}
                        prints "vertex X Y Z NX NY NZ TX TY TZ U V" per kept vertex, in list order, then
                        "index I J K" per triangle, then "edge X Y Z" per outline corner (numbers %.4f);
                        "nothing" when no vertex is kept.

The polygons are clipped to the decal's six planes (-R, -F, -N, R, F, N, a point lying beyond a plane
where its distance is above 0) one plane after another, Sutherland-Hodgman style, starting each pass with
the edge from the last corner to the first; a corner kept as it was keeps its vertex, a crossing makes a
new vertex, appended in order of making. A polygon whose normal (a - b) x (c - b) of its first three
corners points away from the decal's normal is dropped. Unused vertices are dropped keeping the order,
polygons become fans around their first corner, and a vertex's normal is the sum of its triangles'
polygon normals. Texture coordinates, tangents and the outline (Andrew's monotone chain in decal space)
follow the decal's rules.
"""
import json
import math
import sys


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def mul(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    length = math.sqrt(dot(a, a))
    return mul(a, 1.0 / length) if length > 0 else a


def clip(model):
    pos, nrm, tan = model["position"], model["normal"], model["tangent"]
    half = model["size"] * 0.5
    below, above = model.get("depth", [half, half])
    right, fwd = tan, cross(nrm, tan)
    planes = []
    for normal, through in ((mul(right, -1), sub(pos, mul(right, half))), (mul(fwd, -1), sub(pos, mul(fwd, half))),
                            (mul(nrm, -1), sub(pos, mul(nrm, below))), (right, add(pos, mul(right, half))),
                            (fwd, add(pos, mul(fwd, half))), (nrm, add(pos, mul(nrm, above)))):
        n = unit(normal)
        planes.append((n, -dot(n, through)))

    def beyond(plane, p):
        return dot(plane[0], p) + plane[1] > 0

    verts = [list(v) for v in model["vertices"]]
    kept = []  # (corner vertex numbers, polygon normal)
    for poly in model["polygons"]:
        a, b, c = (verts[i] for i in poly[:3])
        n = unit(cross(sub(a, b), sub(c, b)))
        if dot(mul(nrm, -1), n) > 0:
            continue
        run = list(poly)
        for plane in planes:
            if not any(beyond(plane, verts[k]) for k in run):
                continue
            out = []
            prev = run[-1]
            for cur in run:
                pb, cb = beyond(plane, verts[prev]), beyond(plane, verts[cur])
                if pb != cb:
                    step = sub(verts[cur], verts[prev])
                    t = -(dot(plane[0], verts[prev]) + plane[1]) / dot(plane[0], step)
                    verts.append(add(verts[prev], mul(step, t)))
                    out.append(len(verts) - 1)
                if not cb:
                    out.append(cur)
                prev = cur
            run = out
            if len(run) < 3:
                break
        if len(run) >= 3:
            kept.append((run, n))

    used = sorted({k for run, _ in kept for k in run})
    if not used:
        return "nothing\n"
    renumber = {old: new for new, old in enumerate(used)}
    triangles = []
    sums = {k: [0.0, 0.0, 0.0] for k in used}
    for run, n in kept:
        for k in range(len(run) - 2):
            tri = (run[0], run[k + 1], run[k + 2])
            triangles.append(tri)
            for v in tri:
                sums[v] = add(sums[v], n)

    rect = model["rect"]
    lines = []
    side = [0.0, 0.0, 0.0]
    local = {}
    for k in used:
        p = verts[k]
        n = unit(sums[k])
        if abs(n[2]) > 0.8:
            side = cross(n, [1, 0, 0])
        elif abs(n[0]) > 0.8:
            side = cross(n, [0, 1, 0])
        elif abs(n[1]) > 0.8:
            side = cross(n, [0, 0, 1])
        tangent = cross(n, side)
        d = sub(p, pos)
        local[k] = (dot(d, right), dot(d, fwd))
        x = min(max(local[k][0], -half), half)
        y = min(max(local[k][1], -half), half)
        u = (half - x) / (2 * half)
        v = (y + half) / (2 * half)
        values = p + n + tangent + [rect[0] + u * rect[2], rect[1] + v * rect[3]]
        lines.append("vertex " + " ".join(fmt(x) for x in values))
    for tri in triangles:
        lines.append("index %d %d %d" % tuple(renumber[v] for v in tri))
    for k in hull(used, local, 1e-5 * half * half):
        lines.append("edge " + " ".join(fmt(x) for x in verts[k]))
    return "\n".join(lines) + "\n"


def fmt(x):
    text = "%.4f" % x
    return "0.0000" if text == "-0.0000" else text


def hull(keys, local, flat):
    """Turns within flat of straight count as straight (points along a clipped edge make no corner)."""
    if len(keys) < 3:
        return list(keys)
    order = sorted(keys, key=lambda k: (local[k][0], local[k][1]))

    def turn(o, a, b):
        return ((local[a][0] - local[o][0]) * (local[b][1] - local[o][1]) -
                (local[a][1] - local[o][1]) * (local[b][0] - local[o][0]))

    lower = []
    for k in order:
        while len(lower) >= 2 and turn(lower[-2], lower[-1], k) <= flat:
            lower.pop()
        lower.append(k)
    upper = []
    for k in reversed(order):
        while len(upper) >= 2 and turn(upper[-2], upper[-1], k) <= flat:
            upper.pop()
        upper.append(k)
    return lower[:-1] + upper[:-1]


if __name__ == "__main__":
    if sys.argv[1] != "clip":
        raise SystemExit("unknown command " + sys.argv[1])
    sys.stdout.write(clip(json.load(sys.stdin)))
