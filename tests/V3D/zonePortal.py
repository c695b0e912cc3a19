#!/usr/bin/python3
"""An outside reference for the view through a portal. One request a line on standard input, one answer:

  frustum m0..m15 vx vy vw vh W H D2 x0 y0 z0 .. x3 y3 z3
      -> "left right top bottom" of the narrowed view, or "unchanged" when no corner projects and the
         camera stands within 2 units of the portal (D2: the squared distance)
         m: the row-major matrix taking a world point to clip space (clip = m . (x, y, z, 1));
         v: the viewport; W, H: the width and height of the view's near plane; the four middle corners.
"""
import math
import sys


def div(a, b):
    """IEEE division: a point in the eye's plane divides by zero."""
    if b != 0:
        return a / b
    if a == 0:
        return math.nan
    return math.copysign(math.inf, a) * math.copysign(1.0, b)


def project(m, p, vp):
    c = [sum(m[r * 4 + k] * (list(p) + [1.0])[k] for k in range(4)) for r in range(4)]
    ndc = [div(c[0], c[3]), div(c[1], c[3]), div(c[2], c[3])]
    x = (ndc[0] + 1) * 0.5 * vp[2] + vp[0]
    y = (1 - ndc[1]) * 0.5 * vp[3] + vp[1]
    z = ndc[2]
    ok = 0 <= z <= 1 and vp[0] <= x <= vp[0] + vp[2] and vp[1] <= y <= vp[1] + vp[3]
    return [x, y, z], ok


def frustum(m, vp, w, h, d2, corners):
    shots = [project(m, c, vp) for c in corners]
    if not any(ok for _, ok in shots) and d2 < 4:
        return None
    xs, ys = [], []
    for (x, y, z), _ in shots:
        if z > 1:
            x, y = -x, -y
        xs.append(min(max(x, vp[0]), vp[0] + vp[2]))
        ys.append(min(max(y, vp[1]), vp[1] + vp[3]))
    a = w * (min(xs) / vp[2]) - w * 0.5
    b = w * (max(xs) / vp[2]) - w * 0.5
    c = h * (min(ys) / vp[3]) - h * 0.5
    d = h * (max(ys) / vp[3]) - h * 0.5
    # Screen y grows downwards: the top of the opening has the smaller y.
    return [min(a, b), max(a, b), -min(c, d), -max(c, d)]


def main():
    for line in sys.stdin:
        v = [float(x) for x in line.split()[1:]]
        if not v:
            continue
        out = frustum(v[0:16], v[16:20], v[20], v[21], v[22], [v[23 + 3 * i:26 + 3 * i] for i in range(4)])
        print("unchanged" if out is None else " ".join(repr(x) for x in out))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
