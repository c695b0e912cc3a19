#!/usr/bin/python3
"""numpy references of the terrain editor's curve, coordinate hash and action arithmetic, in single precision."""
import json
import sys

import numpy as np

f32 = np.float32


def catmull_rom(values, t):
    values = [f32(v) for v in values]
    n = len(values)
    if n < 2:
        return f32(0)
    t = min(max(f32(t), f32(0)), f32(1))
    f = f32(n - 1) * t
    m = int(np.floor(f))
    if m >= n - 1:
        return min(max(values[-1], f32(0)), f32(1))
    d = f32(f - f32(m))
    p1, p2 = values[m], values[m + 1]
    p0 = values[m - 1] if m > 0 else f32(p1 + (p1 - p2))
    p3 = values[m + 2] if m + 2 < n else f32(p2 + (p2 - p1))
    v = f32(0.5) * (f32(2) * p1 + (p2 - p0) * d + (f32(2) * p0 - f32(5) * p1 + f32(4) * p2 - p3) * d * d
                    + (f32(3) * p1 - f32(3) * p2 + p3 - p0) * d * d * d)
    return min(max(v, f32(0)), f32(1))


def cmd_filter():
    """Curves of seeded values (some with equal neighbours, some outside 0 .. 1) at many t."""
    rng = np.random.default_rng(154)
    curves = [[0, 1 / 6, 2 / 6, 3 / 6, 4 / 6, 5 / 6, 1], [0.5, 0.5, 0.5, 0.5], [0, 1], [1.4, -0.3, 0.8],
              [0.2, 0.7, 0.7, 0.7, 0.7, 0.1]]
    curves += [list(rng.uniform(-0.2, 1.2, int(rng.integers(2, 12)))) for _ in range(20)]
    ts = [-0.5, 0.0, 1e-4, 0.25, 1 / 3, 0.5, 0.61, 0.999, 1.0, 1.5] + list(rng.uniform(0, 1, 10))
    for values in curves:
        values = [float(f32(v)) for v in values]
        for t in ts:
            t = float(f32(t))
            print("filter | %s | %.9g" % (" ".join("%.9g" % v for v in [len(values)] + values + [t]),
                                          catmull_rom(values, t)))


def bucket(x, y, count=1024):
    a = f32(x) + f32(1.3)
    b = f32(y) + f32(3.5)
    d = f32(np.sqrt(f32(a * a + b * b))) * f32(0.618)
    f = f32(d - f32(np.floor(d)))
    return int(np.trunc(f32(np.floor(f32(f * f32(count))))))


def cmd_hash():
    rng = np.random.default_rng(117)
    points = [(x, y) for x in range(-4, 5) for y in range(-4, 5)] + [tuple(p) for p in rng.integers(-3000, 3000, (300, 2))]
    for x, y in points:
        print("hash | %d %d | %d" % (x, y, bucket(x, y)))


def mean(values):
    """The mean summed in order, in single precision."""
    total = f32(0)
    for v in values:
        total = f32(total + v)
    return f32(total / f32(len(values)))


def cmd_action():
    """One action over points {height, weight, primary} with the editor's values; the heights after it."""
    r = json.load(sys.stdin)
    h = np.array([p["height"] for p in r["points"]], f32)
    w = np.array([p["weight"] for p in r["points"]], f32)
    primary = np.array([p["primary"] for p in r["points"]], bool)
    a = r["action"]
    if a == "raiseHeight":
        step = f32(r["adjust"]) / f32(30)
        top = f32(r["centre"]) + step
        up = np.minimum(h + step * w, top)
        out = np.where(top > h, up, h)
    elif a == "lowerHeight":
        step = f32(r["adjust"]) / f32(-30)
        floor = max(f32(r["centre"]) + step, f32(0))
        down = np.maximum(h + step * w, floor)
        out = np.where(floor < h, down, h)
    elif a == "setHeight":
        out = np.full_like(h, f32(r["value"]))
    elif a == "scaleHeight":
        out = h * f32(r["value"])
    elif a == "flattenHeight":
        avg = mean(h[primary]) if primary.any() else mean(h)
        out = np.where(primary, avg, h + (avg - h) * w)
    elif a == "smoothHeight":
        factor = f32(min(max(r["value"], 0), 1))
        avg = mean(h)
        out = h + factor * (avg - h) * w
    else:
        raise SystemExit("unknown action " + a)
    # The terrain keeps height x 32 truncated in 16 bits, within 0 .. 65535/32 (the editor clamps).
    stored = np.trunc(np.clip(out.astype(np.float64), 0, 65535 / 32) * 32) / 32
    print("heights | | %s" % " ".join("%.9g" % v for v in stored))


COMMANDS = {"filter": cmd_filter, "hash": cmd_hash, "action": cmd_action}

if __name__ == "__main__":
    COMMANDS[sys.argv[1]](*sys.argv[2:])
