"""Reference answers for the mesh road tests: slices, meshes, collision pieces and ray hits of a road built
from its nodes, and its ghost update decoded. The spline comes from waterReference (single precision, as
the engine's); the rest is plain double-precision python.

Each input line is a request; each answer is one line. A road is "breakAngle textureLength subdivisions
count" and then count nodes of eight numbers (x y z width depth nx ny nz). Requests:
  slices ROAD             S, then per slice: leftTop centerTop rightTop leftBottom rightBottom up forward
                          right (3 each), t, parentNode, texCoordV
  verts ROAD              the three parts' vertex and triangle counts, then for each part its vertices
                          (position normal tangent u v) and its index triples, "|" between the groups
  pieces ROAD             per segment, applicable face and triangle: j i k and the four vertices
  rays ROAD n RAYS        per ray (start end): the nearest face-triangle hit "t nx ny nz px py pz tied" or
                          "miss", ";" between rays; tied is 1 when another face meets the ray there too
  update hex              the mesh road's groups of a ghost update and the bits read
  packet INDEX hex        a connection's data packet whose ghost updates are all of the road of that
                          index: "updates=N", the groups of the last one, and the bits left after it
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from bitReader import BitReader  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "V3D"))
from gamePacket import skip_header  # noqa: E402
from waterReference import evaluate, f32, get_length, spline  # noqa: E402

# Face triangles by segment corner (0 left top, 1 right top, 2 left bottom, 3 right bottom of the first
# slice, 4 to 7 of the second): top, left, right, bottom, start cap, end cap.
FACES = [((0, 4, 5), (0, 5, 1)), ((2, 6, 4), (2, 4, 0)), ((1, 5, 7), (1, 7, 3)), ((2, 3, 7), (2, 7, 6)),
         ((0, 1, 3), (0, 3, 2)), ((4, 6, 7), (4, 7, 5))]


def v_add(a, b):
    return [x + y for x, y in zip(a, b)]


def v_sub(a, b):
    return [x - y for x, y in zip(a, b)]


def v_mul(a, s):
    return [x * s for x in a]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    return [x / n for x in a] if n > 0 else a


def near_zero(v):
    return all(x * x <= 0.0001 for x in v)


def safe_normalize(v):
    if near_zero(v):
        return v
    n = length(v)
    return [x / n for x in v] if n > 0.0001 else v


def perpendicular(v):
    ax, ay, az = (abs(c) for c in v)
    if ay > ax:
        axis = [1, 0, 0] if ax < az else [0, 0, 1]
    else:
        axis = [0, 1, 0] if ay < az else [0, 0, 1]
    return normalize(cross(v, axis))


def frame(forward, normal):
    """right, forward, up of a slice or node: forward kept off the normal, the normal as given."""
    f = safe_normalize(forward)
    if near_zero(f) or abs(dot(f, normal)) > 0.9:
        f = perpendicular(normal)
    r = cross(f, normal)
    if near_zero(r):
        r = perpendicular(f)
    r = normalize(r)
    f = normalize(cross(normal, r))
    return r, f, normal


def parse_road(words):
    break_angle, texture_length, subdivisions, count = float(words[0]), float(words[1]), int(words[2]), int(words[3])
    nodes = [[f32(float(w)) for w in words[4 + 8 * i:12 + 8 * i]] for i in range(count)]
    return (break_angle, texture_length, subdivisions, nodes), words[4 + 8 * count:]


def slices(road):
    break_angle, texture_length, _, nodes = road
    if len(nodes) < 2:
        return []
    positions = [n[0:3] for n in nodes]
    lengths, times, _ = spline(positions)
    out = []
    last = evaluate(nodes, times, 0.0)[0:3]
    last_dir = [0.0, 0.0, 0.0]
    for i in range(1, len(nodes)):
        t0, t1 = times[i - 1], times[i]
        segs = max(1, math.ceil(get_length(positions, times, lengths, t0, t1)))
        step = f32(f32(t1 - t0) / segs)
        last_span = i == len(nodes) - 1
        for j in range(segs + 1 if last_span else segs):
            t = f32(t0 + f32(step * j))
            n = evaluate(nodes, times, t)
            pos = n[0:3]
            d = safe_normalize(v_sub(pos, last))
            if near_zero(last_dir):
                last_dir = d
            angle = math.degrees(math.acos(max(-1.0, min(1.0, dot(d, last_dir)))))
            if j == 0 or (last_span and j == segs) or angle > break_angle:
                out.append({"center": pos, "width": n[3], "depth": n[4], "normal": normalize(n[5:8]), "t": t,
                            "parent": i - 1})
                last_dir = safe_normalize(v_sub(pos, last))
                last = pos
    for k, s in enumerate(out):
        if k + 1 < len(out):
            forward = v_sub(out[k + 1]["center"], s["center"])
        elif k >= 1:
            forward = v_sub(s["center"], out[k - 1]["center"])
        else:
            forward = perpendicular(s["normal"])
        s["right"], s["forward"], s["up"] = frame(forward, s["normal"])
        half = v_mul(s["right"], s["width"] / 2)
        s["lt"] = v_sub(s["center"], half)
        s["rt"] = v_add(s["center"], half)
        s["lb"] = v_sub(s["lt"], v_mul(s["up"], s["depth"]))
        s["rb"] = v_sub(s["rt"], v_mul(s["up"], s["depth"]))
    v = 0.0
    for k, s in enumerate(out):
        if k > 0:
            v += length(v_sub(s["center"], out[k - 1]["center"])) / texture_length
        s["v"] = v
    return out


def corners(a, b):
    return [a["lt"], a["rt"], a["lb"], a["rb"], b["lt"], b["rt"], b["lb"], b["rb"]]


def face_triangles(sl):
    """(segment, face, triangle, a, b, c) of every face triangle that applies."""
    count = len(sl) - 1
    for j in range(count):
        c = corners(sl[j], sl[j + 1])
        for i, tris in enumerate(FACES):
            if (i == 4 and j != 0) or (i == 5 and j != count - 1):
                continue
            for k, tri in enumerate(tris):
                yield j, i, k, c[tri[0]], c[tri[1]], c[tri[2]]


def plane_normal(p1, p2, p3):
    return normalize(cross(v_sub(p1, p2), v_sub(p3, p2)))


def fmt(values):
    return " ".join("%.9g" % x for x in values)


def answer_slices(road):
    sl = slices(road)
    out = [str(len(sl))]
    for s in sl:
        out.append(fmt(s["lt"] + s["center"] + s["rt"] + s["lb"] + s["rb"] + s["up"] + s["forward"] + s["right"] +
                       [s["t"], s["parent"], s["v"]]))
    return " ".join(out)


def answer_verts(road):
    d = max(road[2], 0)
    sl = slices(road)
    c = d + 2
    top, bottom, side = [], [], []
    for s in sl:
        top.append(s["lt"] + s["up"] + s["forward"] + [1.0, s["v"]])
        for j in range(1, d + 1):
            f = j / (d + 1)
            top.append(v_add(s["lt"], v_mul(v_sub(s["rt"], s["lt"]), f)) + s["up"] + s["forward"] + [1 - f, s["v"]])
        top.append(s["rt"] + s["up"] + s["forward"] + [0.0, s["v"]])
        down = v_mul(s["up"], -1)
        bottom.append(s["rb"] + down + s["forward"] + [0.0, s["v"]])
        bottom.append(s["lb"] + down + s["forward"] + [1.0, s["v"]])
        left = v_mul(s["right"], -1)
        side.append(s["lt"] + left + s["forward"] + [1.0, s["v"]])
        side.append(s["rt"] + s["right"] + s["forward"] + [1.0, s["v"]])
        side.append(s["lb"] + left + s["forward"] + [0.0, s["v"]])
        side.append(s["rb"] + s["right"] + s["forward"] + [0.0, s["v"]])
    segs = len(sl) - 1
    top_i, bottom_i, side_i = [], [], []
    for k in range(segs):
        # Row k of the top grid: quad q spans columns q and q + 1 of slices k and k + 1.
        for q in range(d + 1):
            n = k * c + q
            top_i += [n, n + c, n + c + 1, n, n + c + 1, n + 1]
        b = 2 * k
        bottom_i += [b, b + 2, b + 3, b, b + 3, b + 1]
        a = 4 * k
        side_i += [a + 2, a + 6, a + 4, a + 2, a + 4, a, a + 1, a + 5, a + 7, a + 1, a + 7, a + 3]
    a = 4 * segs
    side_i += [0, 1, 3, 0, 3, 2, a, a + 3, a + 1, a, a + 2, a + 3]
    counts = [len(top), len(top_i) // 3, len(bottom), len(bottom_i) // 3, len(side), len(side_i) // 3]
    groups = [" ".join(str(x) for x in counts)]
    for verts, idx in ((top, top_i), (bottom, bottom_i), (side, side_i)):
        groups.append(fmt([x for v in verts for x in v]))
        groups.append(" ".join(str(i) for i in idx))
    return " | ".join(groups)


def answer_pieces(road):
    out = []
    for j, i, k, a, b, c in face_triangles(slices(road)):
        n = plane_normal(c, b, a)
        centroid = v_mul(v_add(v_add(a, b), c), 0.33333334)
        # n faces into the road; the apex lies inside it.
        apex = v_add(centroid, v_mul(n, 0.15))
        out.append("%d %d %d %s" % (j, i, k, fmt(a + b + c + apex)))
    return " ; ".join(out)


def segment_triangle(start, end, a, b, c):
    """Two-sided: the fraction of the segment at the hit, or None."""
    d = v_sub(end, start)
    e1, e2 = v_sub(b, a), v_sub(c, a)
    p = cross(d, e2)
    det = dot(e1, p)
    if abs(det) < 1e-12:
        return None
    s = v_sub(start, a)
    u = dot(s, p) / det
    if u < 0 or u > 1:
        return None
    q = cross(s, e1)
    v = dot(d, q) / det
    if v < 0 or u + v > 1:
        return None
    t = dot(e2, q) / det
    return t if 0 <= t <= 1 else None


def answer_rays(road, rest):
    n = int(rest[0])
    triangles = list(face_triangles(slices(road)))
    out = []
    for r in range(n):
        values = [float(x) for x in rest[1 + 6 * r:7 + 6 * r]]
        start, end = values[0:3], values[3:6]
        found = []
        for _, _, _, a, b, c in triangles:
            t = segment_triangle(start, end, a, b, c)
            if t is not None and t < 1:
                found.append((t, plane_normal(a, b, c)))
        if not found:
            out.append("miss")
        else:
            best = min(found)
            point = v_add(start, v_mul(v_sub(end, start), best[0]))
            # Another face within a hair of the same time (an edge or a corner): either normal may win.
            tied = any(abs(t - best[0]) < 1e-4 and length(v_sub(n, best[1])) > 1e-3 for t, n in found)
            out.append(fmt([best[0]] + best[1] + point + [1 if tied else 0]))
    return " ; ".join(out)


def answer_update(data):
    r = BitReader(data)
    out = road_fields(r)
    out.append("end=%d" % r.pos)
    return " ".join(out)


def answer_packet(index, data):
    """A data packet of a connection: the header, an empty event section, then ghost updates of the road of
    that index only; the fields of the last one."""
    r = BitReader(data)
    skip_header(r)
    if r.flag() or r.flag():
        return "events=1"
    if not r.flag():
        return "updates=0"
    width = r.read(4) + 3
    updates = 0
    out = []
    while r.flag():
        got = r.read(width)
        if got != index or r.flag():
            return "other=%d" % got
        updates += 1
        out = road_fields(r)
    return " ".join(["updates=%d" % updates] + out + ["rest=%d" % (len(data) * 8 - r.pos)])


def road_fields(r):
    out = []

    def string():
        if r.flag():
            sys.exit("a Huffman-coded string at bit %d" % r.pos)
        count = r.read(8)
        return bytes(r.read(8) for _ in range(count)).decode("latin-1")

    if r.flag():
        count = r.read(16)
        out.append("nodes=%d" % count)
        for i in range(count):
            out.append("node%d=%s" % (i, ",".join("%r" % r.f32() for _ in range(8))))
    if r.flag():
        out.append("position=%r,%r,%r" % (r.f32(), r.f32(), r.f32()))
        out.append("rotation=%r,%r,%r/%d" % (r.f32(), r.f32(), r.f32(), r.flag()))
        out.append("materials=" + ",".join(string() for _ in range(3)))
        out += ["textureLength=%r" % r.f32(), "breakAngle=%r" % r.f32(), "widthSubdivisions=%d" % r.read(32)]
    out.append("regen=%d" % r.flag())
    return out


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        kind, args = words[0], words[1:]
        if kind == "update":
            print(answer_update(bytes.fromhex(args[0])))
        elif kind == "packet":
            print(answer_packet(int(args[0]), bytes.fromhex(args[1])))
        else:
            road, rest = parse_road(args)
            if kind == "slices":
                print(answer_slices(road))
            elif kind == "verts":
                print(answer_verts(road))
            elif kind == "pieces":
                print(answer_pieces(road))
            elif kind == "rays":
                print(answer_rays(road, rest))
            else:
                print("unknown request " + kind)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
