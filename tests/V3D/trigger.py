#!/usr/bin/python3
"""An outside reference for triggers. One request a line on standard input, one answer (or block) out:

  poly ox oy oz ax ay az bx by bz cx cy cz
      -> 24 point numbers | 24 plane numbers (normal, d) | 48 edge numbers (face0 face1 vertex0 vertex1)
  scenario SEED PERIOD
      -> a seeded level of parallelepiped triggers (rotated, scaled) and box movers on paths that keep
         clear of exact contact, with what each trigger holds after every tick:
         "T M N", T trigger lines (12 polyhedron numbers, position, row-major rotation, scale), M mover
         lines (half sizes), N tick lines (mover centres, then per trigger: count and mover indices in
         entry order), then "events" with entries and exits per trigger
  ray lox loy loz hix hiy hiz r0..r8 sx sy sz ex ey ez
      -> "miss" or "hit t px py pz nx ny nz": the segment against the box, the normal turned by rotation r
  ticks PERIOD A1 B1 A2 B2 ...
      -> the ticks (1-based) on which the think work runs, with objects inside over ticks A..B
  update HEX
      -> the trigger's update read with a bit reader of our own
"""
import math
import random
import struct
import sys

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/support")
from bitReader import BitReader  # noqa: E402

EDGES = [(0, 1, 0, 1), (0, 4, 1, 5), (0, 3, 5, 3), (0, 2, 3, 0), (3, 2, 3, 6), (2, 5, 6, 2),
         (2, 1, 2, 0), (4, 1, 1, 4), (1, 5, 4, 2), (4, 5, 4, 7), (3, 4, 5, 7), (3, 5, 7, 6)]
TICK_MS = 32


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def plane(point, normal):
    length = math.sqrt(dot(normal, normal))
    n = [c / length for c in normal]
    return n + [-dot(n, point)]


def polyhedron(o, a, b, c):
    pts = [o, add(o, a), add(o, b), add(o, c), add(add(o, a), b), add(add(o, a), c), add(add(o, b), c),
           add(add(add(o, a), b), c)]
    planes = [plane(pts[0], cross(c, a)), plane(pts[0], cross(a, b)), plane(pts[0], cross(b, c)),
              plane(pts[7], cross(b, a)), plane(pts[7], cross(c, b)), plane(pts[7], cross(a, c))]
    return pts, planes


def clip(poly, pl):
    """The part of the polygon on the inner side (distance at most 0) of the plane."""
    out = []
    for i, p in enumerate(poly):
        q = poly[(i + 1) % len(poly)]
        dp = dot(pl[:3], p) + pl[3]
        dq = dot(pl[:3], q) + pl[3]
        if dp <= 0:
            out.append(p)
        if (dp <= 0) != (dq <= 0):
            t = dp / (dp - dq)
            out.append([p[k] + (q[k] - p[k]) * t for k in range(3)])
    return out


class Trigger:
    def __init__(self, numbers, position, rotation, scale):
        self.numbers = numbers
        o, a, b, c = (numbers[i:i + 3] for i in range(0, 12, 3))
        self.points, self.planes = polyhedron(o, a, b, c)
        self.position = position
        self.rotation = rotation  # row-major; columns are the axes
        self.scale = scale
        self.inside = []
        self.curr = 0
        self.entered = 0
        self.left = 0

    def to_poly_space(self, p):
        d = sub(p, self.position)
        r = self.rotation
        local = [r[0 + k] * d[0] + r[3 + k] * d[1] + r[6 + k] * d[2] for k in range(3)]
        return [local[k] / self.scale[k] for k in range(3)]

    def contains(self, centre, half):
        lo = sub(centre, half)
        hi = add(centre, half)
        corners = [[(hi if (k >> axis) & 1 else lo)[axis] for axis in range(3)] for k in range(8)]
        faces = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
        for face in faces:
            poly = [self.to_poly_space(corners[k]) for k in face]
            for pl in self.planes:
                poly = clip(poly, pl)
                if not poly:
                    break
            if len(poly) >= 3:
                return True
        return False


def random_rotation(rng):
    q = [rng.gauss(0, 1) for _ in range(4)]
    n = math.sqrt(sum(c * c for c in q))
    w, x, y, z = (c / n for c in q)
    return [1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y),
            2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
            2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]


def robust(triggers, centre, half):
    for t in triggers:
        answers = {t.contains(centre, [h + m for h in half]) for m in (-0.02, 0.0, 0.02)}
        if len(answers) != 1:
            return False
    return True


def think(t, movers, centres, period):
    if not t.inside:
        return
    if period + 0 >= t.curr:
        t.curr += TICK_MS
        return
    t.curr = 0
    for i in range(len(t.inside) - 1, -1, -1):
        m = t.inside[i]
        if not t.contains(centres[m], movers[m]):
            del t.inside[i]
            t.left += 1


def scenario(seed, period):
    rng = random.Random(seed)
    triggers = []
    for k in range(3):
        o = [rng.uniform(-1, 1) for _ in range(3)]
        edges = [[rng.uniform(-1, 1) for _ in range(3)] for _ in range(3)]
        edges = [[c * rng.uniform(2, 5) / math.sqrt(dot(e, e)) for c in e] for e in edges]
        # Planes face inward for a left-handed triple of edges, as level files give them.
        det = dot(edges[0], cross(edges[1], edges[2]))
        if abs(det) < 4:
            edges = [[4, 0, 0], [0, -3, 0], [0, 0, 2]]
        elif det > 0:
            edges[1] = [-c for c in edges[1]]
        numbers = o + edges[0] + edges[1] + edges[2]
        triggers.append(Trigger(numbers, [k * 14.0, 0.0, 0.0], random_rotation(rng),
                                [rng.uniform(0.6, 1.8) for _ in range(3)]))
    movers = [[rng.uniform(0.3, 1.2) for _ in range(3)] for _ in range(4)]
    centres = [[rng.uniform(-6, 34), rng.uniform(-6, 6), rng.uniform(-6, 6)] for _ in movers]
    for m, half in enumerate(movers):
        while not robust(triggers, centres[m], half):
            centres[m] = [rng.uniform(-6, 34), rng.uniform(-6, 6), rng.uniform(-6, 6)]
    ticks = 70
    out = ["%d %d %d" % (len(triggers), len(movers), ticks)]
    for t in triggers:
        out.append(" ".join(repr(v) for v in t.numbers + t.position + t.rotation + t.scale))
    for half in movers:
        out.append(" ".join(repr(v) for v in half))
    for _ in range(ticks):
        for m, half in enumerate(movers):
            for _attempt in range(200):
                # Walk towards the nearest trigger and past it, so that movers enter and leave.
                target = triggers[rng.randrange(len(triggers))].position
                step = [rng.uniform(-1.2, 1.2) + 0.25 * math.copysign(1, target[k] - centres[m][k])
                        for k in range(3)]
                moved = add(centres[m], step)
                if robust(triggers, moved, half):
                    centres[m] = moved
                    break
        for t in triggers:
            for m, half in enumerate(movers):
                for _offer in range(2):
                    if m not in t.inside and t.contains(centres[m], half):
                        t.inside.append(m)
                        t.entered += 1
            think(t, movers, centres, period)
        line = [repr(v) for c in centres for v in c]
        for t in triggers:
            line.append(str(len(t.inside)))
            line += [str(m) for m in t.inside]
        out.append(" ".join(line))
    out.append("events " + " ".join("%d %d" % (t.entered, t.left) for t in triggers))
    return "\n".join(out)


def ray(lo, hi, r, s, e):
    entry, leave = 0.0, 1.0
    for k in range(3):
        if s[k] < e[k]:
            if s[k] > hi[k] or e[k] < lo[k]:
                return "miss"
            a = (lo[k] - s[k]) / (e[k] - s[k]) if s[k] < lo[k] else 0.0
            b = (hi[k] - s[k]) / (e[k] - s[k]) if e[k] > hi[k] else 1.0
        else:
            if e[k] > hi[k] or s[k] < lo[k]:
                return "miss"
            a = (hi[k] - s[k]) / (e[k] - s[k]) if s[k] > hi[k] else 0.0
            b = (lo[k] - s[k]) / (e[k] - s[k]) if e[k] < lo[k] else 1.0
        entry, leave = max(entry, a), min(leave, b)
    if leave < entry:
        return "miss"
    n = sub(s, e)
    length = math.sqrt(dot(n, n))
    if length > 0.0001 and any(c * c > 0.0001 for c in n):
        n = [c / length for c in n]
    n = [r[3 * i] * n[0] + r[3 * i + 1] * n[1] + r[3 * i + 2] * n[2] for i in range(3)]
    p = [s[k] + (e[k] - s[k]) * entry for k in range(3)]
    return "hit " + " ".join(repr(v) for v in [entry] + p + n)


def ticks(period, spans):
    curr = 0
    runs = []
    for tick in range(1, max(b for _, b in spans) + 1):
        if not any(a <= tick <= b for a, b in spans):
            continue
        if period >= curr:
            curr += TICK_MS
        else:
            curr = 0
            runs.append(tick)
    return " ".join(str(t) for t in runs)


def long_string(r):
    length = r.read(32)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def update(data):
    r = BitReader(data)
    out = []
    if r.flag():
        out.append("scale=" + " ".join("%g" % r.f32() for _ in range(3)))
    if r.flag():
        raise ValueError("no datablock is sent in these updates")
    if r.flag():
        raise ValueError("no control object is sent in these updates")
    if r.flag():
        nums = [r.f32() for _ in range(6)]
        negative_w = r.flag()
        x, y, z = nums[3:]
        w = math.sqrt(max(0.0, 1 - x * x - y * y - z * z)) * (-1 if negative_w else 1)
        out.append("position=%g %g %g" % tuple(nums[:3]))
        out.append("quat=%.4f %.4f %.4f %.4f" % (x, y, z, w))
    if r.flag():
        points = [[r.f32() for _ in range(3)] for _ in range(r.read(32))]
        planes = [[r.f32() for _ in range(4)] for _ in range(r.read(32))]
        edges = [[r.read(32) for _ in range(4)] for _ in range(r.read(32))]
        out.append("points=" + " ".join("%g" % v for p in points for v in p))
        out.append("planes=" + " ".join("%.5f" % v for p in planes for v in p))
        out.append("edges=" + " ".join(str(v) for e in edges for v in e))
    for name in ("enter", "leave", "tick"):
        if r.flag():
            text = long_string(r)
            out.append("%s=%d:%s" % (name, len(text), text[:16]))
    out.append("bits=%d" % r.pos)
    return " | ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "poly":
            v = [float(w) for w in words[1:13]]
            pts, planes = polyhedron(v[0:3], v[3:6], v[6:9], v[9:12])
            print(" ".join(repr(c) for p in pts for c in p) + " | " +
                  " ".join(repr(c) for p in planes for c in p) + " | " +
                  " ".join(str(c) for e in EDGES for c in e))
        elif words[0] == "scenario":
            print(scenario(int(words[1]), int(words[2])))
        elif words[0] == "ray":
            v = [float(w) for w in words[1:]]
            print(ray(v[0:3], v[3:6], v[6:15], v[15:18], v[18:21]))
        elif words[0] == "ticks":
            v = [int(w) for w in words[2:]]
            print(ticks(int(words[1]), list(zip(v[0::2], v[1::2]))))
        elif words[0] == "update":
            print(update(bytes.fromhex(words[1])))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
