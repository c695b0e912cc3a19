#!/usr/bin/python3
"""Animation channels: a document of animated nodes, and their values at times from an evaluator written
from the channel rules (single-precision steps, Bezier parameters found by bisection), independently of
the engine.

  channelReference.py document   the document: node n<i> has <translate sid="t">, <rotate sid="r">,
                                 <matrix sid="m"> and <scale sid="s">; channel i animates the target of
                                 CASES[i]
  channelReference.py            the cases, "value | i x valueIndex | expected" a line, and "target | i |
                                 offset count" for each channel's selected values
"""
import sys

import numpy as np

f32 = np.float32

# name, target (after the node), keys: times, values per key, optional interpolation names per key,
# in- and out-tangents per key, and the times to read at.
CASES = [
    ("linear", "t.Y", [0, 1, 2], [[0], [10], [4]], ["LINEAR"] * 3, None, None),
    ("step", "r.ANGLE", [0, 1, 2], [[5], [7], [9]], ["STEP"] * 3, None, None),
    ("bezier1", "m(1)(2)", [0, 1, 2], [[0], [1], [0]], ["BEZIER"] * 3, [[0.5], [-2], [1]], [[3], [0.25], [0]]),
    ("bezier2", "s", [0, 2], [[0, 1, 2], [4, 5, 6]], ["BEZIER"] * 2,
     [[0, 0, 0, 0, 0, 0], [1.5, 3.5, 1.5, 2.5, 1.5, 9]], [[0.5, 1, 0.5, 3, 0.5, -2], [0, 0, 0, 0, 0, 0]]),
    ("hermite", "t.Z", [0, 1, 3], [[1], [2], [0]], ["HERMITE"] * 3, [[0], [1], [0.5]], [[2], [-1], [0]]),
    ("cardinal", "t.X", [0, 1], [[2], [3]], ["CARDINAL"] * 2, [[0], [0.5]], [[1.5], [0]]),
    ("bspline", "t", [0, 1, 2, 3], [[0, 0, 0], [1, 2, 3], [4, 0, 1], [2, 2, 2]], ["BSPLINE"] * 4, None, None),
    ("unknown", "t.X", [0, 1], [[0], [8]], ["SMOOTH", "SMOOTH"], None, None),
    ("untangled", "t.X", [0, 1], [[0], [8]], ["BEZIER", "BEZIER"], None, None),
    ("single", "t.Y", [1], [[3.5]], None, None, None),
    ("sametime", "t.Y", [0, 1, 1, 2], [[0], [2], [6], [8]], None, None, None),
    # The last segment has no length: from its time on, the later value.
    ("tailsame", "t.Y", [0, 1, 1], [[0], [2], [6]], None, None, None),
    ("whole", "r", [0, 1], [[0, 0, 1, 0], [0, 0, 1, 90]], None, None, None),
    # A selection past the target's values animates nothing; a name the target lacks, all of it.
    ("outside", "m(3)(4)", [0, 1], [[0], [1]], None, None, None),
    ("unnamed", "r.W", [0, 1], [[0], [1]], None, None, None),
]
TIMES = [-1, 0, 0.25, 0.5, 1, 1.25, 1.5, 2, 2.5, 5]
SELECTED = {"t.Y": (1, 1), "t.Z": (2, 1), "t.X": (0, 1), "t": (0, 3), "r.ANGLE": (3, 1), "r": (0, 4),
            "m(1)(2)": (6, 1), "s": (0, 3), "m(3)(4)": (0, 0), "r.W": (0, 4)}


def solve_bezier(x, x0, x1, x2, x3):
    x, x0, x1, x2, x3 = map(f32, (x, x0, x1, x2, x3))
    if x - x0 < f32(1e-20):
        return f32(0)
    if x3 - x < f32(1e-20):
        return f32(1)
    lo, hi = f32(0), f32(1)
    c = [x0, x1, x2, x3]
    half = f32(0.5)
    for _ in range(100):
        a, b, d = (c[0] + c[1]) * half, (c[1] + c[2]) * half, (c[2] + c[3]) * half
        ab, bd = (a + b) * half, (b + d) * half
        m = (ab + bd) * half
        if abs(m - x) < f32(1e-9):
            break
        middle = (lo + hi) * half
        if not x > m:
            c = [c[0], a, ab, m]
            hi = middle
        else:
            c = [m, bd, d, c[3]]
            lo = middle
    s = (lo + hi) * half
    return min(max(s, f32(0)), f32(1))


def value_at(case, x, v):
    _, _, times, values, names, in_t, out_t = case
    keys = len(times)
    x = f32(x)
    t = [f32(k) for k in times]
    q = [f32(k[v]) for k in values]
    if keys == 1:
        return q[0]
    i = 0
    while i < keys - 2 and not x < t[i + 1]:
        i += 1
    t0, t1, q0, q1 = t[i], t[i + 1], q[i], q[i + 1]
    kind = names[i] if names else "LINEAR"
    if kind in ("BEZIER", "HERMITE", "CARDINAL") and (in_t is None or out_t is None):
        kind = "LINEAR"
    if kind == "STEP":
        return q0
    if kind in ("BEZIER", "HERMITE", "CARDINAL", "BSPLINE"):
        if kind == "BSPLINE":
            xs = [t[i - 1] if i >= 1 else f32(2) * t0 - t1, t0, t1, t[i + 2] if i < keys - 2 else f32(2) * t1 - t0]
            ys = [q[i - 1] if i >= 1 else f32(2) * q0 - q1, q0, q1, q[i + 2] if i < keys - 2 else f32(2) * q1 - q0]
        elif len(in_t[0]) == len(values[0]):
            xs = [t0, (f32(2) * t0 + t1) / f32(3), (t0 + f32(2) * t1) / f32(3), t1]
            ys = [q0, q0 + f32(out_t[i][v]), q1 - f32(in_t[i + 1][v]), q1]
        else:
            xs = [t0, f32(out_t[i][2 * v]), f32(in_t[i + 1][2 * v]), t1]
            ys = [q0, f32(out_t[i][2 * v + 1]), f32(in_t[i + 1][2 * v + 1]), q1]
        s = solve_bezier(x, *xs)
        j = f32(3) * (ys[1] - ys[0])
        k = f32(3) * (ys[2] - ys[1])
        return ys[0] + s * (j + s * ((k - j) + s * (ys[3] - ys[0] - k)))
    if not t1 > t0:
        return q1
    s = min(max((x - t0) / (t1 - t0), f32(0)), f32(1))
    return q0 + s * (q1 - q0)


def source(ident, rows, params):
    flat = [float(x) for row in rows for x in row]
    stride = len(rows[0])
    param_xml = "".join('<param name="%s" type="float"/>' % p for p in params[:stride])
    param_xml += '<param type="float"/>' * (stride - len(params[:stride]))
    return ('<source id="%s"><float_array id="%s-a" count="%d">%s</float_array><technique_common>'
            '<accessor source="#%s-a" count="%d" stride="%d">%s</accessor></technique_common></source>') % (
        ident, ident, len(flat), " ".join(repr(x) for x in flat), ident, len(rows), stride, param_xml)


def document():
    nodes, animations = [], []
    for i, (name, target, times, values, names, in_t, out_t) in enumerate(CASES):
        nodes.append('<node id="n%d" sid="n%d"><translate sid="t">0 0 0</translate><rotate sid="r">0 0 1 0</rotate>'
                     '<matrix sid="m">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix><scale sid="s">1 1 1</scale></node>' % (i, i))
        parts = [source("a%d-in" % i, [[t] for t in times], ["TIME"]),
                 source("a%d-out" % i, values, ["X", "Y", "Z", "W"])]
        inputs = ['<input semantic="INPUT" source="#a%d-in"/>' % i, '<input semantic="OUTPUT" source="#a%d-out"/>' % i]
        if names:
            parts.append('<source id="a%d-interp"><Name_array id="a%d-interp-a" count="%d">%s</Name_array>'
                         '<technique_common><accessor source="#a%d-interp-a" count="%d" stride="1">'
                         '<param name="INTERPOLATION" type="name"/></accessor></technique_common></source>'
                         % (i, i, len(names), " ".join(names), i, len(names)))
            inputs.append('<input semantic="INTERPOLATION" source="#a%d-interp"/>' % i)
        if in_t is not None:
            parts.append(source("a%d-intan" % i, in_t, []))
            parts.append(source("a%d-outtan" % i, out_t, []))
            inputs.append('<input semantic="IN_TANGENT" source="#a%d-intan"/>' % i)
            inputs.append('<input semantic="OUT_TANGENT" source="#a%d-outtan"/>' % i)
        parts.append('<sampler id="a%d-sampler">%s</sampler>' % (i, "".join(inputs)))
        parts.append('<channel source="#a%d-sampler" target="n%d/%s"/>' % (i, i, target))
        animations.append('<animation id="a%d">%s</animation>' % (i, "".join(parts)))
    # An animation in an animation, and a channel whose target is not there.
    nested = ('<animation id="outer">%s<animation id="inner">%s</animation></animation>' % (
        animations.pop(), animations.pop()))
    missing = ('<animation id="lost"><source id="lost-in"><float_array id="lost-in-a" count="1">9</float_array>'
               '<technique_common><accessor source="#lost-in-a" count="1" stride="1"><param name="TIME" type="float"/>'
               '</accessor></technique_common></source><sampler id="lost-sampler"><input semantic="INPUT" '
               'source="#lost-in"/></sampler><channel source="#lost-sampler" target="nowhere/t.X"/></animation>')
    return ('<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
            'version="1.4.1"><asset><up_axis>Z_UP</up_axis></asset><library_animations>%s%s%s</library_animations>'
            '<library_visual_scenes><visual_scene id="scene">%s</visual_scene></library_visual_scenes>'
            '<scene><instance_visual_scene url="#scene"/></scene></COLLADA>') % (
        "".join(animations), nested, missing, "".join(nodes))


def cases():
    for i, case in enumerate(CASES):
        offset, count = SELECTED[case[1]]
        print("target | %d | %d %d" % (i, offset, count))
        for v in range(len(case[3][0])):
            for x in TIMES:
                print("value | %d %r %d | %r" % (i, float(x), v, float(value_at(case, x, v))))
    # solveBezierParameter alone, between its ends.
    for x in [0.1, 0.3, 0.5, 0.7, 0.95]:
        print("bezier | %r 0 0.6 0.2 1 | %r" % (x, float(solve_bezier(x, 0, 0.6, 0.2, 1))))


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "document":
        print(document())
    else:
        cases()
