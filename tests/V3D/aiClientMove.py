#!/usr/bin/env python3
"""Reference of the move a script-less AI client builds for its player in one tick.

Each request line: player x y, body yaw, head pitch, eye z, aim x y z, destination x y, speed, tolerance.
Answer: "yaw pitch x y arrived" of the move (arrived 1 when the client stops at the destination).
"""
import math
import sys

EPS = 0.000001
TWO_PI = 2 * math.pi


def answer(v):
    px, py, yaw, head, eye_z = v[0:5]
    aim = v[5:8]
    dest = v[8:10]
    speed, tol = v[10], v[11]
    myaw = mpitch = mx = my = 0.0
    ax, ay = aim[0] - px, aim[1] - py
    heading = yaw
    if not (abs(ax) < EPS and abs(ay) < EPS):
        yaw = math.fmod(yaw, TWO_PI)
        heading = math.atan2(ax, ay)
        d = heading - yaw
        if d < 0:
            d += TWO_PI
        elif d >= TWO_PI:
            d -= TWO_PI
        myaw = d
        mpitch = -math.atan2(aim[2] - eye_z, math.hypot(ax, ay)) - head
    dx, dy = dest[0] - px, dest[1] - py
    if (abs(dx) > tol or abs(dy) > tol) and abs(speed) >= EPS:
        xs = -1.0 if px > dest[0] else 1.0
        ys = -1.0 if py > dest[1] else 1.0
        if abs(dx) < EPS:
            x, y = 0.0, ys * speed
        elif abs(dy) < EPS:
            x, y = xs * speed, 0.0
        elif abs(dx) > abs(dy):
            x, y = xs * speed, ys * speed * abs(dy / dx)
        else:
            x, y = xs * speed * abs(dx / dy), ys * speed
        c, s = math.cos(heading), math.sin(heading)
        mx, my = x * c - y * s, x * s + y * c
        return myaw, mpitch, mx, my, 0
    return myaw, mpitch, mx, my, 1


for line in sys.stdin:
    values = [float(t) for t in line.split()]
    if values:
        print("%.9g %.9g %.9g %.9g %d" % answer(values))
