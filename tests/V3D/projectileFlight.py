#!/usr/bin/env python3
"""A projectile's ticks on the server, written apart from the engine: the straight or ballistic step in
32-bit floats, the segment cast against boxes (entered from outside), the bounce of an unarmed ballistic
projectile and the stop of an armed one.

Reads one JSON object per line: {"pos", "vel", "ballistic", "gravityMod", "elasticity", "friction",
"arming" (ticks), "lifetime" (ticks), "ticks", "boxes": [[x0, y0, z0, x1, y1, z1], ...]} and prints one line
per tick: "x y z vx vy vz EVENT" with EVENT fly, bounce, hit or gone (the object is deleted).
"""
import json
import struct
import sys


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def cast(start, end, boxes):
    best = None
    d = [end[i] - start[i] for i in range(3)]
    for box in boxes:
        t0, t1, axis, sign = -1e30, 1e30, -1, 0.0
        inside = True
        for a in range(3):
            if abs(d[a]) < 1e-12:
                if start[a] < box[a] or start[a] > box[a + 3]:
                    inside = False
                continue
            ta = (box[a] - start[a]) / d[a]
            tb = (box[a + 3] - start[a]) / d[a]
            if ta > tb:
                ta, tb = tb, ta
            if ta > t0:
                t0, axis, sign = ta, a, (1.0 if d[a] < 0 else -1.0)
            t1 = min(t1, tb)
        if not inside or axis < 0 or t0 > t1 or t0 < 0 or t0 > 1:
            continue
        if best is None or t0 < best[0]:
            normal = [0.0, 0.0, 0.0]
            normal[axis] = sign
            best = (t0, [start[i] + d[i] * t0 for i in range(3)], normal)
    return best


def run(case):
    pos = [f32(v) for v in case["pos"]]
    vel = [f32(v) for v in case["vel"]]
    dt = f32(0.032)
    exploded = False
    for tick in range(1, case["ticks"] + 1):
        if tick >= case.get("lifetime", 625):
            print("%.6f %.6f %.6f %.6f %.6f %.6f gone" % tuple(pos + vel))
            return
        if exploded:
            print("%.6f %.6f %.6f %.6f %.6f %.6f hit" % tuple(pos + vel))
            continue
        old = list(pos)
        if case.get("ballistic"):
            vel[2] = f32(vel[2] - f32(f32(f32(case.get("gravityMod", 1.0)) * f32(9.81)) * dt))
        new = [f32(old[i] + f32(vel[i] * dt)) for i in range(3)]
        event = "fly"
        hit = cast(old, new, case.get("boxes", []))
        if hit:
            _, point, n = hit
            if case.get("arming", 0) < tick:
                vel = [0.0, 0.0, 0.0]
                exploded = True
                event = "hit"
            elif case.get("ballistic"):
                dot = sum(vel[i] * n[i] for i in range(3))
                v = [vel[i] - n[i] * 2.0 * dot for i in range(3)]
                vn = sum(v[i] * n[i] for i in range(3))
                t = [v[i] - n[i] * vn for i in range(3)]
                friction, elasticity = case.get("friction", 0.3), case.get("elasticity", 0.999)
                vel = [f32((v[i] - t[i] * friction) * elasticity) for i in range(3)]
                new = [point[i] + n[i] * 0.05 for i in range(3)]
                event = "bounce"
        pos = new
        print("%.6f %.6f %.6f %.6f %.6f %.6f %s" % tuple(pos + vel + [event]))


def main():
    for line in sys.stdin:
        if line.strip():
            run(json.loads(line))
            print("end")


if __name__ == "__main__":
    main()
