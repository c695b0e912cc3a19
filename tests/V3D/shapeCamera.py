#!/usr/bin/python3
"""An outside reference for the camera that follows a shape. One JSON request a line on standard input:

  {"matrix": [16 row-major values], "scale": [sx, sy, sz]     where the shape stands
   "eye": [x, y, z], "cam": [x, y, z]                         its eye and camera nodes (translations only)
   "min": m, "max": M, "pos": p                                camera distances and the position 0..1
   "walls": [[x0, y0, z0, x1, y1, z1], ...]}                   axis-aligned boxes the camera cannot pass

Answer per request: "camera x y z", where the camera sits. The eye is the shape's transform times the eye
node; position 0 is the eye. Otherwise the camera backs off along the eye's -y by (M - m) p from the
camera node (its position scaled with the shape), and stops before the first wall it would pass: at the
wall's parameter t less (-(v . n) / (v . v)) x 0.1, or at the eye when that is not past the start.
"""
import json
import sys

import numpy as np


def first_hit(sp, ep, walls):
    best = None
    d = ep - sp
    for w in walls:
        lo, hi = np.array(w[:3]), np.array(w[3:])
        enter, leave, normal = 0.0, 1.0, np.array([0.0, 0.0, 1.0])
        ok = True
        for k in range(3):
            if d[k] == 0:
                if not lo[k] <= sp[k] <= hi[k]:
                    ok = False
                continue
            t0, t1 = sorted(((lo[k] - sp[k]) / d[k], (hi[k] - sp[k]) / d[k]))
            if t0 > enter:
                enter = t0
                normal = np.zeros(3)
                normal[k] = -np.sign(d[k])
            leave = min(leave, t1)
        if ok and enter <= leave and (best is None or enter < best[0]):
            best = (enter, normal)
    return best


def camera(r):
    m = np.array(r["matrix"], dtype=float).reshape(4, 4)
    eye = m[:3, :3] @ np.array(r["eye"]) + m[:3, 3]
    if r["pos"] == 0:
        return eye
    forward = m[:3, 1]
    vp = forward * -(r["max"] - r["min"]) * r["pos"]
    sp = m[:3, :3] @ (np.array(r["cam"]) * np.array(r["scale"])) + m[:3, 3]
    ep = sp + vp
    hit = first_hit(sp, ep, r["walls"])
    if hit is None:
        return ep
    t, n = hit
    a = -(vp @ n) / (vp @ vp) * 0.1 if vp @ vp > 0 else 0.0
    new = t - a
    return eye if new <= 0 else sp + vp * new


def main():
    for line in sys.stdin:
        if line.strip():
            print("camera " + " ".join("%.9g" % x for x in camera(json.loads(line))))


if __name__ == "__main__":
    main()
