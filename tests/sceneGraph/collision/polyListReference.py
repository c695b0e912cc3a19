#!/usr/bin/python3
"""Reference values for the polygon list tests, computed in single precision with numpy.

Prints one case a line: "kind | inputs | expected".

  clip:  plane count, planes (nx ny nz d each), reject normal, corner count, corners (x y z each)
         ->  kept corner count, kept corners (x y z each, in order), vertex count of the list afterwards
  cull:  vertex count, index count, indices  ->  kept vertex count, kept old vertex numbers, new indices

The clipper walks the polygon once per clip plane that some corner lies beyond (distance above 0), in
plane order. Where an edge crosses the plane it makes a vertex at prev + (cur - prev) t, with
t = -dist(prev) / (n . (cur - prev)); that vertex counts as beyond only the first later plane it lies
beyond (and no other), which decides how later planes treat it.
"""
import numpy as np

rng = np.random.default_rng(20261219)
f32 = np.float32


def emit(kind, inputs, expected):
    ins = " ".join("%.9g" % v for v in inputs)
    outs = " ".join("%.9g" % v for v in expected)
    print("%s | %s | %s" % (kind, ins, outs))


def dist(plane, p):
    return f32(f32(f32(plane[0] * p[0]) + f32(plane[1] * p[1])) + f32(plane[2] * p[2])) + f32(plane[3])


def dot3(a, b):
    return f32(f32(a[0] * b[0]) + f32(a[1] * b[1])) + f32(a[2] * b[2])


def clip(planes, reject, corners):
    """Returns (kept corners, list vertex count)."""
    verts = [np.array(c, dtype=f32) for c in corners]
    masks = [sum(1 << i for i, pl in enumerate(planes) if dist(pl, v) > 0) for v in verts]
    run = list(range(len(verts)))
    a, b, c = verts[0], verts[1], verts[2]
    n = np.cross((a - b).astype(np.float64), (c - b).astype(np.float64))
    n = (n / np.linalg.norm(n)).astype(f32)
    if dot3(reject, n) > 0:
        return [], len(verts)
    orm = 0
    andm = ~0
    for k in run:
        orm |= masks[k]
        andm &= masks[k]
    if orm == 0:
        return [verts[k] for k in run], len(verts)
    if andm != 0:
        return [], len(verts)
    for i, pl in enumerate(planes):
        if not orm & (1 << i):
            continue
        new = []
        prev = run[-1]
        for cur in run:
            if (masks[prev] ^ masks[cur]) & (1 << i):
                step = (verts[cur] - verts[prev]).astype(f32)
                t = f32(-dist(pl, verts[prev]) / dot3(pl, step))
                p = (verts[prev] + (step * t).astype(f32)).astype(f32)
                m = 0
                for k in range(i + 1, len(planes)):
                    if dist(planes[k], p) > 0:
                        m = 1 << k
                        break
                verts.append(p)
                masks.append(m)
                new.append(len(verts) - 1)
            if not masks[cur] & (1 << i):
                new.append(cur)
            prev = cur
        run = new
        if len(run) < 3:
            return [], len(verts)
    return [verts[k] for k in run], len(verts)


def box_planes(lo, hi):
    return [(-1, 0, 0, lo[0]), (1, 0, 0, -hi[0]), (0, -1, 0, lo[1]), (0, 1, 0, -hi[1]), (0, 0, -1, lo[2]),
            (0, 0, 1, -hi[2])]


def clip_case(planes, reject, corners):
    planes = [tuple(f32(v) for v in pl) for pl in planes]
    reject = [f32(v) for v in reject]
    corners = [[f32(v) for v in c] for c in corners]
    kept, count = clip(planes, reject, corners)
    ins = [len(planes)] + [v for pl in planes for v in pl] + reject + [len(corners)] + [v for c in corners for v in c]
    outs = [len(kept)] + [float(v) for p in kept for v in p] + [count]
    emit("clip", ins, outs)


zero = (0, 0, 0)
x_le_1 = [(1, 0, 0, -1)]  # outside where x > 1
tri = [(0, 0, 0), (2, 0, 0), (0, 2, 0)]
# Wholly inside, beyond one plane, cut to a triangle (one corner stays) and to a quad (two stay).
clip_case(x_le_1, zero, [(0, 0, 0), (0.5, 0, 0), (0, 0.5, 0)])
clip_case(x_le_1, zero, [(2, 0, 0), (3, 0, 0), (2, 1, 0)])
clip_case(x_le_1, zero, [(0, 0, 0), (3, 0, 0), (3, 2, 0)])
clip_case(x_le_1, zero, tri)
# A quad larger than a box, and a triangle crossing three of its planes.
clip_case(box_planes((-1, -1, -1), (1, 1, 1)), zero, [(-3, -3, 0), (3, -3, 0), (3, 3, 0), (-3, 3, 0)])
clip_case(box_planes((-1, -1, -1), (1, 1, 1)), zero, [(-2, 0, 0.5), (2, -0.5, 0.2), (0.3, 3, -0.4)])
# Facing: z-up polygons against reject normals along and against z, and zero.
clip_case(x_le_1, (0, 0, 1), [(0, 0, 0), (0.5, 0, 0), (0, 0.5, 0)])
clip_case(x_le_1, (0, 0, -1), [(0, 0, 0), (0.5, 0, 0), (0, 0.5, 0)])
# Corners on a plane count as inside.
clip_case(x_le_1, zero, [(1, 0, 0), (1, 1, 0), (0, 1, 0)])
# Seeded polygons (3 to 6 corners of a convex fan) against seeded boxes.
for _ in range(60):
    lo = rng.uniform(-3, 0, size=3)
    hi = lo + rng.uniform(0.5, 4, size=3)
    n = int(rng.integers(3, 7))
    centre = (lo + hi) / 2 + rng.uniform(-1, 1, size=3)
    u = rng.normal(size=3)
    u /= np.linalg.norm(u)
    w = np.cross(u, rng.normal(size=3))
    w /= np.linalg.norm(w)
    angles = np.sort(rng.uniform(0, 2 * np.pi, size=n))
    radius = rng.uniform(0.5, 4)
    corners = [centre + radius * (np.cos(a) * u + np.sin(a) * w) for a in angles]
    clip_case(box_planes(lo, hi), zero, corners)


def cull_case(vertex_count, indices):
    used = sorted(set(indices))
    remap = {old: new for new, old in enumerate(used)}
    emit("cull", [vertex_count, len(indices)] + indices, [len(used)] + used + [remap[i] for i in indices])


cull_case(4, [0, 1, 2, 2, 3, 0])
cull_case(6, [0, 1, 2, 0, 2, 3])
cull_case(7, [5, 2, 6, 6, 2, 4])
for _ in range(20):
    count = int(rng.integers(3, 20))
    cull_case(count, [int(v) for v in rng.integers(0, count, size=int(rng.integers(3, 24)))])
