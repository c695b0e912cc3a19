"""Reference answers for the decal road tests, written apart from the engine.

The terrain is a list of planar blocks {"x", "y", "side", "h", "slope"}: over [x, x + side) x [y, y + side) the
surface is z = h + slope * (x - block x); elsewhere there is no terrain. Requests are one JSON object a line,
answers one line each:
  {"cmd": "terrain", "path", "size", "h", "slope"}   writes a version-7 file of those fixed-point samples
  {"cmd": "edges", "nodes", "breakAngle", "terrain"}  the draped nodes' z, then every edge
  {"cmd": "clip", "edges", "terrain", "discardAll", "textureLength", "batches"}
      the clipper of every consecutive edge pair over the terrain: retained segments in order with their
      area, and per engine vertex of each batch (one segment a batch) its expected texture coordinate,
      normal, tangent and binormal and whether it lies inside the segment's planes
  {"cmd": "strip", "nodes", "breakAngle", "terrain", "size"}  the pixels of the road seen from above
  {"cmd": "packet", "hex"}                            the decal road's ghost update read bit by bit
"""
import json
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
from bitReader import BitReader  # noqa: E402
from waterReference import f32, spline, evaluate, get_length, sub  # noqa: E402


# --- terrain ---------------------------------------------------------------------------------------------------

def height(terrain, x, y):
    for b in terrain:
        if b["x"] <= x < b["x"] + b["side"] and b["y"] <= y < b["y"] + b["side"]:
            return b["h"] + b["slope"] * (x - b["x"])
    return None


def cmd_terrain(req):
    n = req["size"]
    heights = [req["h"] + req["slope"] * x for y in range(n) for x in range(n)]
    out = struct.pack("<BI", 7, n) + struct.pack("<%dH" % (n * n), *heights) + bytes(n * n)
    out += struct.pack("<I", 0)
    open(req["path"], "wb").write(out)
    return "ok"


# --- vectors ---------------------------------------------------------------------------------------------------

def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(v):
    length = math.sqrt(dot(v, v))
    return [x / length for x in v] if length > 0 else v


def tiny(v):
    return all(x * x <= 0.0001 for x in v)


def safe_norm(v):
    if tiny(v):
        return v
    length = math.sqrt(dot(v, v))
    return [x / length for x in v] if length > 0.0001 else v


def lerp(a, b, s):
    return [x + (y - x) * s for x, y in zip(a, b)]


# --- edges -----------------------------------------------------------------------------------------------------

def model_edges(req):
    """The draped nodes and the edges of the road, each {"c", "l", "r", "w", "parent"}."""
    terrain = req["terrain"]
    nodes = [list(n) for n in req["nodes"]]
    for n in nodes:
        h = height(terrain, n[0], n[1])
        if h is not None:
            n[2] = h
    points = [[f32(n[0]), f32(n[1]), f32(n[3])] for n in nodes]
    lengths, times, _ = spline(points)
    last = evaluate(points, times, 0.0)
    last_dir = [0.0, 0.0, 0.0]
    edges = []
    for i in range(1, len(nodes)):
        t0, t1 = times[i - 1], times[i]
        segs = max(1, math.ceil(get_length(points, times, lengths, t0, t1)))
        step = f32((t1 - t0) / segs)
        samples = segs + 1 if i == len(nodes) - 1 else segs
        for j in range(samples):
            p = list(evaluate(points, times, f32(t0 + f32(step * j))))
            width = p[2]
            h = height(terrain, p[0], p[1])
            if h is not None:
                p[2] = h
            d = safe_norm(sub(p, last))
            if tiny(last_dir):
                last_dir = d
            c = dot(d, last_dir)
            angle = math.degrees(math.acos(c)) if -1.0 <= c <= 1.0 else float("nan")
            very_last = i == len(nodes) - 1 and j == samples - 1
            if j == 0 or very_last or angle > req["breakAngle"]:
                edges.append({"c": p, "w": width, "parent": i - 1})
                last_dir = safe_norm(sub(p, last))
                last = p
    for k, e in enumerate(edges):
        if k + 1 < len(edges):
            e["f"] = norm(sub(edges[k + 1]["c"], e["c"]))
            e["r"] = norm(cross(e["f"], [0, 0, 1]))
        else:
            e["f"], e["r"] = edges[k - 1]["f"], edges[k - 1]["r"]
    for e in edges:
        half = [x * e["w"] / 2 for x in e["r"]]
        e["l"] = [a - b for a, b in zip(e["c"], half)]
        e["r"] = [a + b for a, b in zip(e["c"], half)]
        for p in (e["l"], e["r"]):
            h = height(terrain, p[0], p[1])
            if h is not None:
                p[2] = h
    return nodes, edges


def cmd_edges(req):
    nodes, edges = model_edges(req)
    out = ["nodes " + " ".join("%.6f" % n[2] for n in nodes)]
    for e in edges:
        left, right = e["l"], e["r"]
        out.append("edge %s %s %s %.6f %d" % (" ".join("%.6f" % v for v in e["c"]), " ".join("%.6f" % v for v in left),
                                               " ".join("%.6f" % v for v in right), e["w"], e["parent"]))
    return " | ".join(out)


# --- the clipper -----------------------------------------------------------------------------------------------

def plane(point, normal):
    return (normal, -dot(normal, point))


def dist(pl, p):
    return dot(pl[0], p) + pl[1]


def clip(poly, pl):
    """Keeps the part of the polygon behind the plane (distance at most 0)."""
    out = []
    for i, a in enumerate(poly):
        b = poly[(i + 1) % len(poly)]
        da, db = dist(pl, a), dist(pl, b)
        if da <= 0:
            out.append(a)
        if (da < 0 < db) or (db < 0 < da):
            out.append(lerp(a, b, da / (da - db)))
    return out


def area(poly):
    total = [0.0, 0.0, 0.0]
    for i in range(1, len(poly) - 1):
        c = cross(sub3(poly[i], poly[0]), sub3(poly[i + 1], poly[0]))
        total = [x + y for x, y in zip(total, c)]
    return math.sqrt(dot(total, total)) / 2


def sub3(a, b):
    return [x - y for x, y in zip(a, b)]


def block_polygon(b):
    corners = [(b["x"], b["y"]), (b["x"] + b["side"], b["y"]), (b["x"] + b["side"], b["y"] + b["side"]),
               (b["x"], b["y"] + b["side"])]
    return [[x, y, b["h"] + b["slope"] * (x - b["x"])] for x, y in corners]


def quad_inverse(a, b, c, d, p):
    """(u, v) with p = bilinear(a, b, c, d) at (u, v), a at (0, 0), b (1, 0), c (1, 1), d (0, 1), by Newton's
    method in double precision."""
    return newton_inverse(a, b, c, d, p)


def newton_inverse(a, b, c, d, p):
    u, v = 0.5, 0.5
    for _ in range(60):
        q = [(1 - u) * (1 - v) * a[k] + u * (1 - v) * b[k] + u * v * c[k] + (1 - u) * v * d[k] for k in range(2)]
        du = [-(1 - v) * a[k] + (1 - v) * b[k] + v * c[k] - v * d[k] for k in range(2)]
        dv = [-(1 - u) * a[k] - u * b[k] + u * c[k] + (1 - u) * d[k] for k in range(2)]
        det = du[0] * dv[1] - du[1] * dv[0]
        if abs(det) < 1e-12:
            break
        rx, ry = p[0] - q[0], p[1] - q[1]
        u += (rx * dv[1] - ry * dv[0]) / det
        v += (du[0] * ry - du[1] * rx) / det
    return u, v


def cmd_clip(req):
    terrain = req["terrain"]
    edges = [{k: list(v) if isinstance(v, list) else v for k, v in e.items()} for e in req["edges"]]
    up = [0.0, 0.0, 1.0]
    retained = []
    for k in range(len(edges) - 1):
        e, n = edges[k], edges[k + 1]
        start = plane(e["l"], norm(cross(norm(sub3(e["r"], e["l"])), up)))
        end_n = norm(cross(up, norm(sub3(n["r"], n["l"]))))
        end = plane(n["l"], end_n)
        collapsed = "-"
        # The vertical line where the start and end planes meet.
        a1, b1, c1 = start[0][0], start[0][1], -start[1]
        a2, b2, c2 = end[0][0], end[0][1], -end[1]
        line = cross(start[0], end[0])
        if dot(line, line) >= 0.00001:
            det = a1 * b2 - a2 * b1
            if abs(det) > 1e-12:
                x = (c1 * b2 - c2 * b1) / det
                y = (a1 * c2 - a2 * c1) / det
                d = [x - e["c"][0], y - e["c"][1]]
                if e["w"] * 0.5 > math.hypot(*d):
                    dn = norm(d)
                    if dn[0] * e["rv"][0] + dn[1] * e["rv"][1] > 0:
                        n["r"] = list(e["r"])
                        collapsed = "R"
                    else:
                        n["l"] = list(e["l"])
                        collapsed = "L"
        planes = [start]
        if collapsed != "L":
            planes.append(plane(e["l"], norm(cross(up, norm(sub3(n["l"], e["l"]))))))
        if collapsed != "R":
            planes.append(plane(e["r"], norm(cross(norm(sub3(n["r"], e["r"])), up))))
        planes.append(plane(n["l"], norm(cross(up, norm(sub3(n["r"], n["l"]))))))
        total = 0.0
        for b in terrain:
            poly = block_polygon(b)
            for pl in planes:
                if poly:
                    poly = clip(poly, pl)
            if len(poly) >= 3:
                total += area(poly)
        if total < 1e-6 or (req["discardAll"] and collapsed != "-"):
            continue
        retained.append({"k": k, "area": total, "planes": planes, "collapsed": collapsed,
                         "e": {"l": list(e["l"]), "r": list(e["r"]), "c": e["c"]},
                         "n": {"l": list(n["l"]), "r": list(n["r"]), "c": n["c"]}})
    out = ["retained %d" % len(retained)]
    v_start = 0.0
    batches = req.get("batches", [])
    for m, seg in enumerate(retained):
        e, n = seg["e"], seg["n"]
        f = sub3(n["c"], e["c"])
        length = math.sqrt(dot(f, f))
        f = norm(f)
        v_end = v_start + length / req["textureLength"]
        out.append("seg %d %s %d %.6f %.6f %.6f" % (seg["k"], seg["collapsed"], len(seg["planes"]), seg["area"],
                                                  v_start, v_end))
        if m < len(batches):
            worst = 0.0
            for p in batches[m]:
                worst = max(worst, max(dist(pl, p) for pl in seg["planes"]))
                u, v = quad_inverse(e["l"], e["r"], n["r"], n["l"], p)
                b = [x for x in terrain if x["x"] <= p[0] <= x["x"] + x["side"]][0]
                normal = norm([-b["slope"], 0.0, 1.0])
                tangent = cross(f, normal)
                out.append("v %.6f %.6f %s %s %s" % (u, -(v_start + v * (v_end - v_start)),
                                                   " ".join("%.6f" % x for x in normal),
                                                   " ".join("%.6f" % x for x in tangent),
                                                   " ".join("%.6f" % x for x in f)))
            out.append("outside %.6f" % worst)
        v_start = v_end
    return " | ".join(out)


def side(a, b, p):
    """Signed distance of p from the line a-b in (x, y), positive to the left of a to b."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    return ((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / length if length > 0 else float("inf")


def cmd_strip(req):
    """The pixels of a size x size top view of x, y in [0, size) covered by the road's quadrilaterals (row 0
    at the top): '#' inside, '.' outside, '?' within 0.02 of a border."""
    _, edges = model_edges(req)
    n = req["size"]
    rows = []
    for j in range(n):
        row = ""
        for i in range(n):
            p = (i + 0.5, n - (j + 0.5))
            mark = "."
            for k in range(len(edges) - 1):
                e, nx = edges[k], edges[k + 1]
                quad = [e["l"], e["r"], nx["r"], nx["l"]]
                d = [side(quad[q], quad[(q + 1) % 4], p) for q in range(4)]
                if all(x <= 0.02 for x in d) or all(x >= -0.02 for x in d):
                    if all(x < -0.02 for x in d) or all(x > 0.02 for x in d):
                        mark = "#"
                        break
                    mark = "?"
            row += mark
        rows.append(row)
    return " ".join(rows)


# --- the ghost update ------------------------------------------------------------------------------------------

def cmd_packet(req):
    r = BitReader(bytes.fromhex(req["hex"]))
    out = []
    if r.flag():
        count = r.read(16)
        out.append("nodes=%d" % count)
        for i in range(count):
            out.append("node%d=%s" % (i, ",".join("%g" % r.f32() for _ in range(4))))
    if r.flag():
        length = r.read(8)
        name = bytes(r.read(8) for _ in range(length)).decode("utf-8")
        out += ["material=" + name, "breakAngle=%g" % r.f32(), "segmentsPerBatch=%d" % r.read(32),
                "textureLength=%g" % r.f32(), "renderPriority=%d" % r.read(32)]
    out += ["edges=%d" % r.flag(), "verts=%d" % r.flag(), "terrain=%d" % r.flag()]
    out.append("end=%d" % r.pos)
    return " ".join(out)


def main():
    commands = {"terrain": cmd_terrain, "edges": cmd_edges, "strip": cmd_strip, "clip": cmd_clip, "packet": cmd_packet}
    for line in sys.stdin:
        if not line.strip():
            continue
        req = json.loads(line)
        print(commands[req["cmd"]](req))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
