#!/usr/bin/python3
"""A float32 model of the camera spline, written from its description: the eased parameter, Catmull-Rom or
straight segments, the rotation span over position-only knots blended by distance (spherical blends), and
the arc-length table with its two look-ups.

Input lines: "knot px py pz qx qy qz qw speed type path" (type 0 normal, 1 position only, 2 kink; path 0
linear, 1 spline), "eps e", then queries: "value t" (answers position, rotation x y z w, speed), "map"
(answers the table as time distance pairs), "dist t" and "time d" (one number each), and "advance t ms"
(the parameter reached after the milliseconds at the speed at t)."""
import math
import sys

import numpy as np

f32 = np.float32
PI = f32(math.pi)


def cr(u, p0, p1, p2, p3):
    u, p0, p1, p2, p3 = f32(u), f32(p0), f32(p1), f32(p2), f32(p3)
    u2 = f32(u * u)
    u3 = f32(u2 * u)
    a = f32(f32(f32(f32(f32(3) * p1) - f32(f32(3) * p2)) + p3) - p0)
    b = f32(f32(f32(f32(f32(2) * p0) - f32(f32(5) * p1)) + f32(f32(4) * p2)) - p3)
    return f32(f32(0.5) * f32(f32(f32(f32(u3 * a) + f32(u2 * b)) + f32(u * f32(p2 - p0))) + f32(f32(2) * p1)))


def slerp(a, b, t):
    c = f32(f32(f32(f32(a[0] * b[0]) + f32(a[1] * b[1])) + f32(a[2] * b[2])) + f32(a[3] * b[3]))
    sign = f32(-1) if c < 0 else f32(1)
    c = abs(c)
    if f32(1) - c > f32(0.00001):
        omega = f32(np.arccos(c))
        inv = f32(f32(1) / f32(np.sin(omega)))
        fa = f32(f32(np.sin(f32(f32(1) - t) * omega)) * inv)
        fb = f32(sign * f32(f32(np.sin(f32(t * omega))) * inv))
    else:
        fa = f32(f32(1) - t)
        fb = f32(sign * t)
    return [f32(f32(fa * a[i]) + f32(fb * b[i])) for i in range(4)]


class Knot:
    def __init__(self, words):
        v = [f32(w) for w in words[:8]]
        self.pos = v[0:3]
        self.rot = v[3:7]
        self.speed = v[7]
        self.type = int(words[8])
        self.path = int(words[9])


class Spline:
    def __init__(self):
        self.knots = []
        self.eps = f32(0.9)
        self.map = None
        self.building = False

    def n(self):
        return len(self.knots)

    def value(self, t, skip):
        t = f32(t)
        n = self.n()
        if not self.building:
            if t < f32(0.5):
                t = f32(f32(0.5) - f32(f32(0.5) * f32(np.sin(f32(f32(f32(0.5) - t) * PI)))))
            c = f32(f32(n) - f32(1.5))
            if c > 0 and f32(t - c) > 0:
                t = f32(c + f32(f32(0.5) * f32(np.cos(f32(f32(f32(0.5) - f32(t - c)) * PI)))))
        t = min(max(t, f32(0)), f32(n - 1))
        i = int(math.floor(t))
        u = f32(t - f32(i))
        cur = i % n
        nxt = cur if cur == n - 1 else cur + 1
        K = self.knots
        if K[cur].path == 1:
            p0 = cur if (K[cur].type == 2 or cur == 0) else cur - 1
            p3 = nxt if K[nxt].type == 2 else (nxt if nxt == n - 1 else nxt + 1)
            pos = [cr(u, K[p0].pos[a], K[cur].pos[a], K[nxt].pos[a], K[p3].pos[a]) for a in range(3)]
        else:
            s = f32(f32(1) - u)
            pos = [f32(f32(K[cur].pos[a] * s) + f32(K[nxt].pos[a] * u)) for a in range(3)]
        if skip:
            return pos, None, None
        self.refresh()
        start, s = cur, i
        while K[start].type == 1 and start != 0:
            start -= 1
            s -= 1
        end = nxt
        e = i + 1 if cur != nxt else i
        while K[end].type == 1 and end != n - 1:
            end += 1
            e += 1
        if s == e:
            return pos, K[start].rot, K[start].speed
        d, d0, d1 = self.dist(t), self.dist(f32(s)), self.dist(f32(e))
        if d1 == d0:
            return pos, K[end].rot, K[end].speed
        g = f32(f32(d - d0) / f32(d1 - d0))
        if K[start].path == 0:
            rot = slerp(K[start].rot, K[end].rot, g)
            speed = f32(f32(f32(f32(1) - g) * K[start].speed) + f32(g * K[end].speed))
            return pos, rot, speed
        q0 = start if (K[start].type == 2 or start == 0) else start - 1
        q3 = end if K[end].type == 2 else (end if end == n - 1 else end + 1)
        a = slerp(K[q0].rot, K[start].rot, cr(g, 0, 1, 1, 1))
        b = slerp(K[end].rot, K[q3].rot, cr(g, 0, 0, 0, 1))
        rot = slerp(a, b, cr(g, 0, 0, 1, 1))
        speed = cr(g, K[q0].speed, K[start].speed, K[end].speed, K[q3].speed)
        return pos, rot, speed

    def refresh(self):
        if self.map is not None:
            return
        self.building = True
        entries = [(f32(0), f32(0))]
        prev = last = self.value(f32(0), True)[0]
        length = f32(0)
        end = f32(self.n() - 1)
        t = f32(0)
        while True:
            previous_t = t
            t = min(f32(t + f32(0.05)), end)
            k = self.value(t, True)[0]
            length = f32(length + dist3(k, prev))
            seg = dist3(k, last)
            short = length > 0 and f32(seg / length) < self.eps
            if short or t == end or math.floor(t) != math.floor(previous_t):
                entries.append((t, length))
                last = k
            prev = k
            if t >= end:
                break
        self.map = entries
        self.building = False

    def lookup(self, key, x):
        m = self.map
        i = 1
        while i + 1 < len(m) and m[i][key] < x:
            i += 1
        return m[i - 1], m[i]

    def dist(self, t):
        if self.n() <= 1:
            return f32(0)
        self.refresh()
        p, e = self.lookup(0, t)
        return f32(p[1] + f32(f32(f32(t - p[0]) / f32(e[0] - p[0])) * f32(e[1] - p[1])))

    def time(self, d):
        if self.n() <= 1:
            return f32(0)
        self.refresh()
        p, e = self.lookup(1, d)
        if e[1] == p[1]:
            return e[0]
        return f32(p[0] + f32(f32(f32(d - p[1]) / f32(e[1] - p[1])) * f32(e[0] - p[0])))


def dist3(a, b):
    dx, dy, dz = f32(a[0] - b[0]), f32(a[1] - b[1]), f32(a[2] - b[2])
    return f32(np.sqrt(f32(f32(f32(dx * dx) + f32(dy * dy)) + f32(dz * dz))))


def fmt(values):
    return " ".join("%.9g" % v for v in values)


spline = Spline()
for line in sys.stdin:
    w = line.split()
    if not w:
        continue
    if w[0] == "knot":
        spline.knots.append(Knot(w[1:]))
        spline.map = None
    elif w[0] == "eps":
        spline.eps = f32(w[1])
        spline.map = None
    elif w[0] == "value":
        pos, rot, speed = spline.value(f32(w[1]), False)
        print(fmt(list(pos) + list(rot) + [speed]))
    elif w[0] == "map":
        spline.refresh()
        print(fmt([x for entry in spline.map for x in entry]))
    elif w[0] == "dist":
        print(fmt([spline.dist(f32(w[1]))]))
    elif w[0] == "time":
        print(fmt([spline.time(f32(w[1]))]))
    elif w[0] == "advance":
        t = f32(w[1])
        speed = spline.value(t, False)[2]
        print(fmt([spline.time(f32(spline.dist(t) + f32(f32(f32(int(w[2])) / f32(1000)) * speed)))]))
