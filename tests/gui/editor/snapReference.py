#!/usr/bin/env python3
"""The GUI editor's snapping of a proposed move, computed from the rules on its own: one JSON case a line
on stdin, one result a line on stdout: "dx dy x:OFFSET/ALIGN/TARGET y:..." ("-" for an axis that did not
snap, "guide" for a target that is a guide). The edited GUI is 400 x 300 at the canvas origin; the
controls are its direct children in the order given; "Sel" is the one selected control."""
import json
import math
import sys

CONTENT = (0, 0, 400, 300)


def trunc_div(a, b):
    return int(a / b)


def clip(r):
    x0, y0 = max(r[0], CONTENT[0]), max(r[1], CONTENT[1])
    x1, y1 = min(r[0] + r[2], CONTENT[0] + CONTENT[2]), min(r[1] + r[3], CONTENT[1] + CONTENT[3])
    if x1 <= x0 or y1 <= y0:
        return None
    return (x0, y0, x1 - x0, y1 - y0)


def overlaps(a, b):
    return b[0] < a[0] + a[2] and a[0] < b[0] + b[2] and b[1] < a[1] + a[3] and a[1] < b[1] + b[3]


def inside(strip, p):
    return strip is not None and strip[0] <= p[0] < strip[0] + strip[2] and strip[1] <= p[1] < strip[1] + strip[3]


def solve(case):
    grid, sens = case["grid"], case["sens"]
    edges, centers = case["edges"], case["centers"]
    mods = case["mods"]
    bx, by, bw, bh = case["sel"]
    dx, dy = case["delta"]
    mouse = case["mouse"]
    guides = [case["vguides"], case["hguides"]]
    controls = [(name, tuple(r)) for name, r in case["controls"]]
    snapped = [None, None]

    def register(axis, cand, align, target):
        cur = snapped[axis]
        m = mouse[axis]
        if cur is None or abs(cand - m) < abs(cur[0] - m):
            snapped[axis] = (cand, align, target)

    px, py = bx + dx, by + dy
    if grid:
        px -= int(math.fmod(px, grid))
        py -= int(math.fmod(py, grid))
    dx, dy = px - bx, py - by
    moved = (bx + dx, by + dy, bw, bh)

    if case["guides"]:
        lo = (moved[0], moved[1])
        mid = (moved[0] + trunc_div(bw, 2), moved[1] + trunc_div(bh, 2))
        hi = (moved[0] + bw, moved[1] + bh)
        for axis in (0, 1):
            def find(p):
                for g in guides[axis]:
                    if g - sens <= p[axis] <= g + sens:
                        return g
                return None
            if edges:
                for p, align in ((lo, 0), (hi, 2)):
                    g = find(p)
                    if g is not None:
                        register(axis, g, align, "guide")
            if centers:
                g = find(mid)
                if g is not None:
                    register(axis, g, 1, "guide")

    if case["controls_snap"] and (edges or centers):
        part = [not ("a" in mods and "c" in mods), not ("a" in mods and "s" in mods)]
        found = [[], []]
        strips = [None, None]
        for axis in (0, 1):
            if not part[axis]:
                continue
            lo, ext = moved[axis], moved[2 + axis]

            def strip(at):
                if axis == 0:
                    return clip((at - sens, 0, 2 * sens, CONTENT[3]))
                return clip((0, at - sens, CONTENT[2], 2 * sens))
            s = {"min": strip(lo), "center": strip(lo + trunc_div(ext, 2)), "max": strip(lo + ext)}
            strips[axis] = s
            used = (["min", "max"] if edges else []) + (["center"] if centers else [])
            for key in used:
                if s[key] is None:
                    continue
                for name, r in reversed(controls):
                    if name != "Sel" and overlaps(s[key], r):
                        found[axis].append((name, r))
        for axis in (0, 1):
            if not part[axis]:
                continue
            s = strips[axis]
            for name, r in found[axis]:
                lo = (r[0], r[1])
                hi = (r[0] + r[2], r[1] + r[3])
                mid = (r[0] + trunc_div(r[2], 2), r[1] + trunc_div(r[3], 2))
                checks = []
                if edges:
                    checks += [("min", lo, 0), ("max", hi, 2), ("min", hi, 0), ("max", lo, 2)]
                if centers:
                    checks += [("center", mid, 1)]
                if edges and centers:
                    checks += [("min", mid, 0), ("max", mid, 2), ("center", lo, 1), ("center", hi, 1)]
                for key, p, align in checks:
                    if inside(s[key], p):
                        register(axis, p[axis], align, name)

    delta = [dx, dy]
    out = []
    for axis in (0, 1):
        snap = snapped[axis]
        if snap is None:
            out.append("%s:-" % "xy"[axis])
            continue
        ext = (bw, bh)[axis]
        d = snap[0] - (bx, by)[axis]
        if snap[1] == 1:
            d -= trunc_div(ext, 2)
        elif snap[1] == 2:
            d -= ext
        delta[axis] = d
        out.append("%s:%d/%d/%s" % ("xy"[axis], snap[0], snap[1], snap[2]))
    return "%d %d %s" % (delta[0], delta[1], " ".join(out))


for line in sys.stdin:
    if line.strip():
        print(solve(json.loads(line)))
