#!/usr/bin/env python3
"""Reference of the move an AI character builds for one tick.

Each request line: eye x y z, body yaw, head pitch, aim mode (0 none, 1 point or object), aim x y z,
moving (0/1), destination x y z, speed, slowdown (0/1), tolerance.
Answer: "yaw pitch x y arrived" of the move.
"""
import math
import sys

EPS = 0.000001


def answer(v):
    eye, yaw, head = v[0:3], v[3], v[4]
    aiming, aim = int(v[5]), v[6:9]
    moving, dest = int(v[9]), v[10:13]
    speed, slowdown, tol = v[13], int(v[14]), v[15]
    myaw = mpitch = mx = my = 0.0
    arrived = 0
    do_aim = True
    if not aiming:
        if not moving:
            mpitch = -head
            do_aim = False
        else:
            aim = dest
    if do_aim:
        xd, yd = aim[0] - eye[0], aim[1] - eye[1]
        if not (abs(xd) < EPS and abs(yd) < EPS):
            while yaw > 2 * math.pi:
                yaw -= 2 * math.pi
            while yaw < -2 * math.pi:
                yaw += 2 * math.pi
            d = math.atan2(xd, yd) - yaw
            if d < 0:
                d += 2 * math.pi
            elif d >= 2 * math.pi:
                d -= 2 * math.pi
            if d > math.pi:
                d -= 2 * math.pi
            elif d < -math.pi:
                d += 2 * math.pi
            myaw = d
            if aiming:
                p = math.atan2(math.hypot(xd, yd), aim[2] - eye[2]) - math.pi / 2
                if abs(p) > 0.01:
                    mpitch = p - head
            else:
                mpitch = -head
    if moving:
        dx, dy = dest[0] - eye[0], dest[1] - eye[1]
        if abs(dx) < tol and abs(dy) < tol:
            arrived = 1
        else:
            xs = -1.0 if eye[0] > dest[0] else 1.0
            ys = -1.0 if eye[1] > dest[1] else 1.0
            if abs(dx) < EPS:
                x, y = 0.0, ys
            elif abs(dy) < EPS:
                x, y = xs, 0.0
            elif abs(dx) > abs(dy):
                x, y = xs, ys * abs(dy / dx)
            else:
                x, y = xs * abs(dx / dy), ys
            phi = myaw + yaw
            mx = x * math.cos(phi) - y * math.sin(phi)
            my = x * math.sin(phi) + y * math.cos(phi)
            s = speed
            dist = math.hypot(dx, dy)
            if slowdown and dist < 5.0:
                s *= dist / 5.0
            mx *= s
            my *= s
    return "%.9g %.9g %.9g %.9g %d" % (myaw, mpitch, mx, my, arrived)


for line in sys.stdin:
    if line.strip():
        print(answer([float(w) for w in line.split()]))
