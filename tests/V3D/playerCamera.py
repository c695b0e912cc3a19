#!/usr/bin/env python3
"""Reference of a character's third-person camera and its lag spring.

"camera ex ey ez fx fy fz min max f ox oy oz lx ly lz wall": the eye position and forward axis, the camera
distances, the camera position fraction, the parameter offset, the lag offset, and a wall whose face is the
plane y = wall facing +y (or "none"). Answers the camera position "x y z".

"lag lx ly lz vx vy vz decay lag dt frames": answers the lag offset after each frame, one line each.
"""
import sys


def camera(v, wall):
    eye, fwd = v[0:3], v[3:6]
    lo, hi, f = v[6], v[7], v[8]
    off, lag = v[9:12], v[12:15]
    vp = [c * -(hi - lo) * f for c in fwd]
    start = eye
    end = [s + p + l + o for s, p, l, o in zip(start, vp, lag, off)]
    if wall is not None and end[1] < wall < start[1]:
        t = (start[1] - wall) / (start[1] - end[1])
        length = sum(c * c for c in vp) ** 0.5
        normal = (0.0, 1.0, 0.0)
        corr = -sum(a * b for a, b in zip(vp, normal)) / length * 0.1 if length > 0 else 0.0
        t2 = t - corr
        if t2 > 0:
            end = [s + l + o + p * (t2 - 0.456) for s, l, o, p in zip(start, lag, off, vp)]
        else:
            end = list(eye)
    return "%.9g %.9g %.9g" % tuple(end)


def lag(v):
    off, vel, decay, k, dt, frames = v[0:3], v[3:6], v[6], v[7], v[8], int(v[9])
    out = []
    for _ in range(frames):
        off = [o - dt * (decay * o + k * w) for o, w in zip(off, vel)]
        out.append("%.9g %.9g %.9g" % tuple(off))
    return "\n".join(out)


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "camera":
        wall = None if words[-1] == "none" else float(words[-1])
        print(camera([float(w) for w in words[1:-1]], wall))
    else:
        print(lag([float(w) for w in words[1:]]))
