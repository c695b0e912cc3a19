"""Reference answers for the water tests, in single precision where the engine works in it.

Each input line is a request; each answer is one line. Requests:
  spline x y z x y z ...        span lengths and node times ("L ... T ...")
  eval t x y z ...              the curve's position at spline time t
  slices mps x y z ...          slices and segments a river of those nodes gets at mps metres a segment
  block_grid sx sy size         width height, then the blocks (first row, rows), columns' x, rows' y
  plane_grid n size far         per vertex: x y tag.x tag.y
  water hex                     the water object's groups of a ghost update, then what follows
  block|plane|river hex         the same, then the subclass's own groups and the bits read
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def add(a, b):
    return [f32(x + y) for x, y in zip(a, b)]


def sub(a, b):
    return [f32(x - y) for x, y in zip(a, b)]


def mul(a, s):
    return [f32(x * s) for x in a]


ABSCISSAE = [f32(v) for v in (0.0, 0.5384693, -0.5384693, 0.90617985, -0.90617985)]
WEIGHTS = [f32(v) for v in (0.5688889, 0.47862867, 0.47862867, 0.23692688, 0.23692688)]


def coefficients(points, i):
    n = len(points)
    p0 = points[max(i - 1, 0)]
    p1 = points[i]
    p2 = points[i + 1]
    p3 = points[min(i + 2, n - 1)]
    L = sub(p2, p0)
    Q = sub(add(sub(mul(p0, 2.0), mul(p1, 5.0)), mul(p2, 4.0)), p3)
    C = add(sub(sub(mul(p1, 3.0), p0), mul(p2, 3.0)), p3)
    return L, Q, C


def segment_length(points, i, u0, u1):
    if u0 >= u1:
        return 0.0
    u0 = max(u0, 0.0)
    u1 = min(u1, 1.0)
    L, Q, C = coefficients(points, i)
    inner = i != 0 and i < len(points) - 2
    total = 0.0
    for x, w in zip(ABSCISSAE, WEIGHTS):
        t = f32(f32(f32(u0 + u1) + f32(f32(u1 - u0) * x)) * 0.5)
        if inner:
            v = add(mul(L, 0.5), mul(add(Q, mul(C, f32(1.5 * t))), t))
        else:
            v = add(mul(Q, 0.5), mul(C, t))
        speed = f32(math.sqrt(f32(f32(f32(v[0] * v[0]) + f32(v[1] * v[1])) + f32(v[2] * v[2]))))
        total = f32(total + f32(speed * w))
    return f32(f32(total * f32(u1 - u0)) * 0.5)


def spline(points):
    lengths = [segment_length(points, i, 0.0, 1.0) for i in range(len(points) - 1)]
    total = 0.0
    for l in lengths:
        total = f32(total + l)
    times = []
    distance = 0.0
    for i in range(len(points)):
        times.append(0.0 if abs(total) < 1e-6 else f32(distance / total))
        if i < len(points) - 1:
            distance = f32(distance + lengths[i])
    return lengths, times, total


def span_of(times, t):
    i = 0
    while i < len(times) - 2 and not (t <= times[i + 1]):
        i += 1
    return i


def evaluate(points, times, t):
    if t <= times[0]:
        return points[0]
    if t >= times[-1]:
        return points[-1]
    i = span_of(times, t)
    u = f32(f32(t - times[i]) / f32(times[i + 1] - times[i]))
    L, Q, C = coefficients(points, i)
    inner = add(mul(add(mul(C, u), Q), u), L)
    return add(points[i], mul(inner, f32(u * 0.5)))


def get_length(points, times, lengths, t0, t1):
    if not t0 < t1:
        return 0.0
    t0 = max(t0, times[0])
    t1 = min(t1, times[-1])
    if not t1 > t0:
        return 0.0
    i, j = span_of(times, t0), span_of(times, t1)

    def local(k, t):
        span = f32(times[k + 1] - times[k])
        return f32(f32(t - times[k]) / span) if span != 0.0 else 0.0

    u0, u1 = local(i, t0), local(j, t1)
    if i == j:
        return segment_length(points, i, u0, u1)
    total = segment_length(points, i, u0, 1.0)
    for k in range(i + 1, j):
        total = f32(total + lengths[k])
    return f32(total + segment_length(points, j, 0.0, u1))


def triples(values):
    return [[f32(v) for v in values[i:i + 3]] for i in range(0, len(values), 3)]


def slices(mps, points):
    lengths, times, _ = spline(points)
    count = 0
    for k in range(1, len(points)):
        t0, t1 = times[k - 1], times[k]
        n = max(1, math.ceil(f32(get_length(points, times, lengths, t0, t1) / mps)))
        count += n + 1 if k == len(points) - 1 else n
    return "%d %d" % (count, count - 1)


def block_grid(sx, sy, size):
    inv = f32(1.0 / size)
    cx, cy = math.ceil(f32(sx * inv)), math.ceil(f32(sy * inv))
    width, height = cx + 1, cy + 1
    max_rows = 65536 // width
    blocks = []
    start = 0
    while True:
        rows = height - start
        if rows == 1:
            rows = 2
        rows = min(rows, max_rows)
        blocks.append((start, rows))
        if start + rows >= height:
            break
        start += rows - 1
    xs = [min(f32(f32(x * size) - f32(sx / 2)), f32(sx / 2)) for x in range(width)]
    ys = [min(f32(f32(y * size) - f32(sy / 2)), f32(sy / 2)) for y in range(height)]
    out = [width, height, len(blocks)] + [v for b in blocks for v in b] + xs + ys
    return " ".join(repr(v) for v in out)


def plane_grid(n, s, far):
    half = f32(f32((n - 1) / 2.0) * s)
    ext = f32(f32(far - 130.0) - half)
    verts = []
    for j in range(n):
        for i in range(n):
            verts.append([f32(f32(i * s) - half), f32(f32(j * s) - half), 0.0, 0.0])
    last = n - 1
    for ring in range(2):
        lo, hi = ring, last - ring
        push = f32(f32(0.98) * ext) if ring == 0 else f32(f32(f32(0.98) * ext) + s)
        e = ext if ring == 0 else f32(ext + s)
        tag = (1.0, 1.0) if ring == 0 else (0.0, 1.0)
        for j in range(lo, hi + 1):
            for i in range(lo, hi + 1):
                on_x, on_y = i in (lo, hi), j in (lo, hi)
                if not (on_x or on_y):
                    continue
                v = verts[j * n + i]
                x0, y0 = v[0], v[1]
                if on_x and on_y:
                    v[0] = f32(f32(x0 - e if i == lo else x0 + e) / 2.0)
                    v[1] = f32(f32(y0 - e if j == lo else y0 + e) / 2.0)
                elif on_x:
                    v[0] = f32(x0 - push) if i == lo else f32(x0 + push)
                else:
                    v[1] = f32(y0 - push) if j == lo else f32(y0 + push)
                v[2], v[3] = tag
    return " ".join(repr(x) for v in verts for x in v)


def water(data):
    r = BitReader(data)
    out = []

    def string():
        length = r.read(8)
        return bytes(r.read(8) for _ in range(length)).decode("utf-8")

    def color():
        return "%d,%d,%d,%d" % tuple(r.read(8) for _ in range(4))

    if r.flag():
        out.append("update")
        out += ["density=%r" % r.f32(), "viscosity=%r" % r.f32(), "liquidType=%s" % string()]
        if r.flag():
            out += ["priority=%r" % r.f32(), "maxRateMs=%d" % r.read(32), "detailAdjust=%r" % r.f32(),
                    "normalUp=%d" % r.flag(), "occlusion=%d" % r.flag(), "texSize=%d" % r.read(32)]
        for name in ("fogDensity", "fogDensityOffset", "wetDepth", "wetDarkening", "distortStart", "distortEnd",
                     "distortFullDepth", "foamScale", "foamMaxDepth", "foamModX", "foamModY", "foamModZ"):
            out.append("%s=%r" % (name, r.f32()))
        out.append("baseColor=" + color())
        out += ["fresnelBias=%r" % r.f32(), "fresnelPower=%r" % r.f32(), "clarity=%r" % r.f32()]
        out.append("underwaterColor=" + color())
        out += ["overallRipple=%r" % r.f32(), "overallWave=%r" % r.f32()]
    if r.flag():
        out.append("waves")
        for layer in range(3):
            for name in ("rippleSpeed", "rippleDirX", "rippleDirY", "rippleScaleX", "rippleScaleY",
                         "rippleMagnitude", "waveSpeed", "waveDirX", "waveDirY", "waveMagnitude"):
                out.append("%s%d=%r" % (name, layer, r.f32()))
    if r.flag():
        out.append("materials=" + ",".join(string() for _ in range(4)))
    if r.flag():
        out.append("textures=" + ",".join(string() for _ in range(3)))
    out.append("after=%d" % r.pos)
    return r, out


def affine(r):
    return "%r,%r,%r/%r,%r,%r/%d" % tuple([r.f32() for _ in range(6)] + [r.flag()])


def subclass(kind, data):
    """The water groups, then the block's, the plane's or the river's own."""
    r, out = water(data)
    if kind == "block":
        out.append("grid=%r" % r.f32())
        if r.flag():
            out.append("scale=%r,%r,%r" % (r.f32(), r.f32(), r.f32()))
            out.append("transform=" + affine(r))
    elif kind == "plane":
        out += ["gridSize=%d" % r.read(32), "elementSize=%r" % r.f32()]
        if r.flag():
            out.append("height=%r" % r.f32())
    elif kind == "river":
        if r.flag():
            count = r.read(16)
            out.append("nodes=%d" % count)
            for i in range(count):
                out.append("node%d=%s" % (i, ",".join(repr(r.f32()) for _ in range(8))))
        if r.flag():
            out.append("transform=" + affine(r))
            out += ["metersPerSegment=%r" % r.f32(), "batchSize=%d" % r.read(32), "auxScale=%r" % r.f32(),
                    "subdivideLength=%r" % r.f32(), "columnCount=%d" % r.read(32), "flow=%r" % r.f32(),
                    "lowLOD=%r" % r.f32()]
        out.append("regen=%d" % r.flag())
        if r.flag():
            out.append("scale=%r,%r,%r" % (r.f32(), r.f32(), r.f32()))
            out.append("placed=" + affine(r))
    out.append("end=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        kind, args = words[0], words[1:]
        if kind == "spline":
            lengths, times, _ = spline(triples([float(a) for a in args]))
            print("L " + " ".join(repr(v) for v in lengths) + " T " + " ".join(repr(v) for v in times))
        elif kind == "eval":
            points = triples([float(a) for a in args[1:]])
            _, times, _ = spline(points)
            print(" ".join(repr(v) for v in evaluate(points, times, f32(float(args[0])))))
        elif kind == "slices":
            print(slices(f32(float(args[0])), triples([float(a) for a in args[1:]])))
        elif kind == "block_grid":
            print(block_grid(f32(float(args[0])), f32(float(args[1])), f32(float(args[2]))))
        elif kind == "plane_grid":
            print(plane_grid(int(args[0]), f32(float(args[1])), f32(float(args[2]))))
        elif kind == "water":
            print(" ".join(water(bytes.fromhex(args[0]))[1]))
        elif kind in ("block", "plane", "river"):
            print(subclass(kind, bytes.fromhex(args[0])))
        else:
            print("unknown request " + kind)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
