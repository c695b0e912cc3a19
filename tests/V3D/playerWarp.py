#!/usr/bin/env python3
"""Reference of a character ghost's correction toward a move update.

Each request line: the interpolation position (3), its per-tick change (3), the fraction of the tick
shown, the interpolation yaw, the current yaw, the speed before the update, the new position (3), the new
speed, the new yaw, the minimum and maximum warp ticks.

The current position is the interpolation position. Answer: "warp N ox oy oz ryaw" then N lines "x y z yaw" (the position and yaw after each warp tick), or
"bend vx vy vz ryaw" (the changed interpolation of the current tick) when the correction is too small.
"""
import math
import sys

TICK = 0.032


def wrap(a):
    while a > math.pi:
        a -= 2 * math.pi
    while a < -math.pi:
        a += 2 * math.pi
    return a


def answer(v):
    pos, vec, f, iyaw, yaw, old = v[0:3], v[3:6], v[6], v[7], v[8], v[9]
    new, speed, nyaw, min_warp, max_warp = v[10:13], v[13], v[14], v[15], int(v[16])
    max_warp = max(max_warp, 1)
    offset = [n - p for n, p in zip(new, pos)]
    dt = (speed + old) / 2 * TICK
    ticks = math.sqrt(sum(o * o for o in offset)) / dt if dt > 0.00001 else max_warp
    n = max(math.floor(ticks + 0.5), 1) if ticks > min_warp else 0
    out = []
    if n:
        n = min(n, max_warp)
        step = [o / n for o in offset]
        ryaw = wrap(nyaw - iyaw) / n
        out.append("warp %d %.9g %.9g %.9g %.9g" % (n, step[0], step[1], step[2], ryaw))
        # Each warp tick steps the current position and yaw.
        p, r = list(pos), yaw
        for _ in range(n):
            p = [a + b for a, b in zip(p, step)]
            r += ryaw
            out.append("%.9g %.9g %.9g %.9g" % (p[0], p[1], p[2], r))
    elif f == 0:
        out.append("bend 0 0 0 0")
    else:
        bent = [(p + d * f - q) / f for p, d, q in zip(pos, vec, new)]
        out.append("bend %.9g %.9g %.9g %.9g" % (bent[0], bent[1], bent[2], wrap(yaw - nyaw) / f))
    return out


for line in sys.stdin:
    if line.strip():
        print("\n".join(answer([float(x) for x in line.split()])))
