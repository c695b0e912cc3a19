#!/usr/bin/python3
"""Reference values for the swept-box tests, computed in single precision with numpy.

Prints one case a line: "swept | inputs | expected".

  inputs:   polyhedron (point count, points x y z, plane count, planes nx ny nz d, edge count, edges
            face face point point),
            displacement (x y z), polygon count, then per polygon its corner count and corners (x y z)
  expected: contact count, time, maxHeight, per contact (point x y z, normal x y z, face, faceDot),
            then the analytic first contact time of the box with any polygon facing it (-1 for none or
            not computed) and the most the reported time may precede it

The box polyhedron: p0 = M min, p1 = p0 + Y e.y, p2 = p0 + X e.x + Y e.y, p3 = p0 + X e.x, p4..p7 =
p0..p3 + Z e.z (X, Y, Z the columns of M, e the box size); planes -X through p0, +Y through p2, +X
through p2, -Y through p0, -Z through p0, +Z through p4; edges for i = 0..3 (i' = i + 1, i- = i + 3,
mod 4): (faces i, 4; points i, i'), (faces 5, i; points i + 4, i' + 4), (faces i-, i; points i, i + 4).

The swept test follows the polygon list's description step by step: each face whose normal meets the
displacement above 0.0001 sweeps its back plane -F (the only bit of its own pair in its mask) and its
front plane F, every edge of such a face the plane through (p_b, p_a, p_a + V) and its opposite; a
polygon is clipped to a face's volume (corners on or beyond a plane count as outside, a crossing vertex
marks every later plane it is strictly beyond), then pass A takes the nearest corner along the face
normal and the highest corner short of the full sweep, pass B the corners moved 0.01 (or a fifth of the
sweep) along the polygon normal. First faces meeting the polygon squarely (faceDot above 0), else the
others; the greatest faceDot wins, the first on a tie. Contacts within 0.0001 of the list's time join
it, an earlier one restarts it, time 1 or later is ignored, 64 at most.
"""
import numpy as np

rng = np.random.default_rng(20261219)
f32 = np.float32


def emit(kind, inputs, expected):
    print("%s | %s | %s" % (kind, " ".join("%.9g" % v for v in inputs), " ".join("%.9g" % v for v in expected)))


def v3(a):
    return np.array(a, dtype=f32)


def dot(a, b):
    return f32(f32(f32(a[0] * b[0]) + f32(a[1] * b[1])) + f32(a[2] * b[2]))


def pdist(pl, p):
    return f32(dot(pl[:3], p) + pl[3])


def normalize(n):
    sq = dot(n, n)
    if sq == 0:
        return v3((0, 0, 1))
    return (n * f32(f32(1) / np.sqrt(sq, dtype=f32))).astype(f32)


def plane_from_points(p1, p2, p3):
    n = np.cross((p1 - p2).astype(f32), (p3 - p2).astype(f32)).astype(f32)
    n = normalize(n)
    return np.array([n[0], n[1], n[2], -dot(p2, n)], dtype=f32)


def rotation(axis, angle):
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def box_polyhedron(rot, pos, lo, hi):
    rot = rot.astype(f32)
    X, Y, Z = rot[:, 0], rot[:, 1], rot[:, 2]
    e = (v3(hi) - v3(lo)).astype(f32)
    p0 = (rot @ v3(lo)).astype(f32) + v3(pos)
    p = [p0, p0 + Y * e[1], p0 + X * e[0] + Y * e[1], p0 + X * e[0]]
    p = [q.astype(f32) for q in p]
    p += [(q + Z * e[2]).astype(f32) for q in p]

    def through(n, q):
        n = normalize(n.astype(f32))
        return np.array([n[0], n[1], n[2], -dot(q, n)], dtype=f32)

    planes = [through(-X, p[0]), through(Y, p[2]), through(X, p[2]), through(-Y, p[0]), through(-Z, p[0]),
              through(Z, p[4])]
    edges = []
    for i in range(4):
        j, m = (i + 1) % 4, (i + 3) % 4
        edges += [(i, 4, i, j), (5, i, i + 4, j + 4), (m, i, i, i + 4)]
    return p, planes, edges


class Swept:
    def __init__(self, points, planes, edges, vec):
        self.faces = []
        self.sweep = []
        for f in planes:
            d = dot(f[:3], vec)
            face = {"active": d > f32(0.0001), "plane": f, "max": d, "mask": set()}
            self.faces.append(face)
        for face in self.faces:
            if face["active"]:
                face["mask"].add(len(self.sweep))
                self.sweep.append(-face["plane"])
                self.sweep.append(face["plane"])
        for fa, fb, a, b in edges:
            if not (self.faces[fa]["active"] or self.faces[fb]["active"]):
                continue
            p1, p2 = points[b], points[a]
            p3 = (p2 + vec).astype(f32)
            A = plane_from_points(p3, p2, p1)
            self.faces[fa]["mask"].add(len(self.sweep))
            self.sweep.append(A)
            self.faces[fb]["mask"].add(len(self.sweep))
            self.sweep.append(-A)
        sq = [f32(c * c) for c in vec]
        self.nv = v3((0, 0, 0)) if all(s <= f32(0.0001) for s in sq) else normalize(vec)
        self.count, self.time, self.max_height, self.contacts = 0, f32(2.0), f32(0), []

    def clip_to_face(self, face, verts, masks, run, poly_n):
        verts, masks = list(verts), list(masks)
        fm = face["mask"]
        orm = set()
        andm = set(fm)
        for k in run:
            orm |= masks[k] & fm
            andm &= masks[k]
        if andm:
            return None
        for j in range(len(self.sweep)):
            if j not in orm:
                continue
            pl = self.sweep[j]
            new = []
            prev = run[-1]
            for cur in run:
                if (j in masks[prev]) != (j in masks[cur]):
                    step = (verts[cur] - verts[prev]).astype(f32)
                    t = f32(-pdist(pl, verts[prev]) / dot(pl[:3], step))
                    p = (verts[prev] + (step * t).astype(f32)).astype(f32)
                    verts.append(p)
                    masks.append({k for k in range(j + 1, len(self.sweep)) if pdist(self.sweep[k], p) > 0})
                    new.append(len(verts) - 1)
                if j not in masks[cur]:
                    new.append(cur)
                prev = cur
            run = new
            if len(run) < 3:
                return None
        fp = face["plane"]
        min_dist, height, point = f32(1e30), f32(-1e30), None
        for k in run:
            d = pdist(fp, verts[k])
            if d <= min_dist:
                min_dist, point = max(d, f32(0)), verts[k]
            if verts[k][2] > height and d < face["max"]:
                height = verts[k][2]
        first = min_dist
        shift = f32(0.01) if f32(0.01) < f32(0.2) * face["max"] else f32(0.2) * face["max"]
        off = (poly_n * shift).astype(f32)
        for k in run:
            d = pdist(fp, (verts[k] + off).astype(f32))
            if d <= min_dist:
                min_dist, point = max(d, f32(0)), verts[k]
        if face["max"] <= first:
            return None
        t1, t2 = f32(first / face["max"]), f32(min_dist / face["max"])
        time = f32(t1 - f32(0.01)) if f32(t1 - t2) > f32(0.1) else t2
        return time, point, height

    def add_polygon(self, corners):
        verts = [v3(c) for c in corners]
        masks = [{k for k, pl in enumerate(self.sweep) if pdist(pl, v) >= 0} for v in verts]
        pl = plane_from_points(verts[0], verts[1], verts[2])
        n = pl[:3]
        if not all(f32(c * c) <= f32(0.0001) for c in n):
            n = normalize(n)
        if dot(n, self.nv) > 0 or self.count >= 64:
            return
        best = None
        for first_pass in (True, False):
            for i, face in enumerate(self.faces):
                if not face["active"]:
                    continue
                fd = f32(-dot(n, face["plane"][:3]))
                if (fd > 0) != first_pass:
                    continue
                hit = self.clip_to_face(face, verts, masks, list(range(len(verts))), n)
                if hit is not None and (best is None or fd > best[0]):
                    best = (fd, i) + hit + (face["max"],)
            if best is not None:
                break
        if best is None:
            return
        fd, i, t, point, height, reach = best
        eps = f32(0.0001)
        if self.time + eps < t or t >= 1:
            return
        if self.time - eps > t:
            self.count, self.time, self.max_height, self.contacts = 0, t, height, []
        elif height > self.max_height:
            self.max_height = height
        self.contacts.append((point, n, i, fd))
        shift = min(0.01, 0.2 * float(reach))
        self.early = max(0.01, shift / float(reach))
        self.count += 1


def sat_overlap(box_pts, tri):
    """Separating-axis test of a convex point set (a box) and a convex polygon."""
    box_pts = np.asarray(box_pts, dtype=np.float64)
    tri = np.asarray(tri, dtype=np.float64)
    axes = [box_pts[1] - box_pts[0], box_pts[3] - box_pts[0], box_pts[4] - box_pts[0]]
    tn = np.cross(tri[1] - tri[0], tri[2] - tri[0])
    cand = list(axes) + [tn]
    for e in [tri[(k + 1) % len(tri)] - tri[k] for k in range(len(tri))]:
        for a in axes:
            cand.append(np.cross(a, e))
    for ax in cand:
        if np.linalg.norm(ax) < 1e-9:
            continue
        a, b = box_pts @ ax, tri @ ax
        if a.max() < b.min() - 1e-9 or b.max() < a.min() - 1e-9:
            return False
    return True


def analytic_time(points, vec, polys, nv):
    best = -1.0
    for corners in polys:
        c = np.asarray(corners, dtype=np.float64)
        n = np.cross(c[0] - c[1], c[2] - c[1])
        if np.dot(n, nv) > 0:
            continue
        ts = np.linspace(0.0, 1.0, 401)
        hits = [t for t in ts if sat_overlap(np.asarray(points) + t * np.asarray(vec, dtype=np.float64), c)]
        if not hits:
            continue
        hi = hits[0]
        lo = max(0.0, hi - 1.0 / 400)
        if hi == 0.0:
            t0 = 0.0
        else:
            for _ in range(40):
                mid = (lo + hi) / 2
                if sat_overlap(np.asarray(points) + mid * np.asarray(vec, dtype=np.float64), c):
                    hi = mid
                else:
                    lo = mid
            t0 = hi
        best = t0 if best < 0 else min(best, t0)
    return best


def facing(poly, vec):
    """The polygon wound to face against the motion."""
    c = np.asarray(poly, dtype=np.float64)
    n = np.cross(c[0] - c[1], c[2] - c[1])
    return list(poly)[::-1] if np.dot(n, vec) > 0 else list(poly)


def swept_case(rot, pos, lo, hi, vec, polys, orient=True, analytic=True, polyhedron=None):
    if orient:
        polys = [facing(poly, vec) for poly in polys]
    points, planes, edges = polyhedron or box_polyhedron(rot, pos, lo, hi)
    vec = v3(vec)
    polys = [[v3(c) for c in poly] for poly in polys]
    s = Swept(points, planes, edges, vec)
    for poly in polys:
        s.add_polygon(poly)
    ins = [len(points)] + [v for p in points for v in p] + [len(planes)] + [v for pl in planes for v in pl]
    ins += [len(edges)] + [v for e in edges for v in e]
    ins += list(vec) + [len(polys)]
    for poly in polys:
        ins += [len(poly)] + [v for c in poly for v in c]
    outs = [s.count, s.time, s.max_height]
    for point, n, i, fd in s.contacts:
        outs += list(point) + list(n) + [i, fd]
    # The analytic first contact, and how much earlier the list may report it (the fraction of the sweep
    # that the shifted pass or the 0.01 step can take off); -1 where the faces chosen by facing need not
    # be the first to touch.
    outs.append(analytic_time(points, vec, polys, s.nv) if analytic else -1)
    outs.append(getattr(s, "early", 0))
    emit("swept", ins, outs)


I = np.eye(3)
unit = ((-0.5, -0.5, 0), (0.5, 0.5, 1))  # a 1 x 1 x 1 box standing on its origin
wall_x3 = [(3, -2, -1), (3, -2, 3), (3, 2, 3), (3, 2, -1)]  # x = 3 facing -x
# Face-on to a wall.
swept_case(I, (0, 0, 0), *unit, (4, 0, 0), [wall_x3])
# Edge-first and corner-first to a slanted triangle (normal (-1, -1, 0) and (-1, -1, -1) mixes).
swept_case(rotation((0, 0, 1), np.pi / 4), (0, 0, 0), *unit, (3, 0, 0), [wall_x3])
swept_case(rotation((1, 1, 0), 0.6) @ rotation((0, 0, 1), np.pi / 4), (0, 0, 0), *unit, (3, 0, 0), [wall_x3])
swept_case(I, (0, 0, 0), *unit, (3, 0, 0), [[(2, -3, -1), (2.5, 3, 3), (3.5, 3, -2)]])
swept_case(I, (0, 0, 0), *unit, (3, 0.5, 0), [[(4, 0, -2), (2, 0, 4), (2, 4, 0)]])
# A polygon already touched: the wall at the box's face, and one cutting into the box.
swept_case(I, (0, 0, 0), *unit, (2, 0, 0), [[(0.5, -2, -1), (0.5, -2, 3), (0.5, 2, 3), (0.5, 2, -1)]])
swept_case(I, (0, 0, 0), *unit, (2, 0, 0), [[(0, -2, -1), (0, 2, -1), (1.2, 2, 3), (1.2, -2, 3)]])
# Facing along the motion, and a zero displacement.
swept_case(I, (0, 0, 0), *unit, (4, 0, 0), [list(reversed(facing(wall_x3, (4, 0, 0))))], orient=False)
swept_case(I, (0, 0, 0), *unit, (0, 0, 0), [wall_x3])
# Out of reach, then falling onto a floor with a step (two heights, the later one higher).
swept_case(I, (0, 0, 0), *unit, (2, 0, 0), [wall_x3])
swept_case(I, (0, 0, 2), *unit, (0, 0, -3),
           [[(-2, -2, 0), (2, -2, 0), (2, 2, 0), (-2, 2, 0)], [(0.2, -2, 0.5), (2, -2, 0.5), (2, 2, 0.5), (0.2, 2, 0.5)]])
# Two walls touched at the same time, and an earlier one after a later one.
swept_case(I, (0, 0, 0), *unit, (0, 4, 0),
           [[(-2, 3, -1), (2, 3, -1), (2, 3, 3), (-2, 3, 3)], [(-2, 3, -1), (2, 3, -1), (2, 3, 3), (-2, 3, 3)]])
swept_case(I, (0, 0, 0), *unit, (0, 4, 0),
           [[(-2, 3, -1), (2, 3, -1), (2, 3, 3), (-2, 3, 3)], [(-2, 1.5, -1), (2, 1.5, -1), (2, 1.5, 3), (-2, 1.5, 3)]])
# Equal faceDot on two faces: moving along (1, 1, 0) into a wall facing (-1, -1, 0).
swept_case(I, (0, 0, 0), *unit, (3, 3, 0), [[(3, 1, -1), (1, 3, -1), (1, 3, 3), (3, 1, 3)]])
# Seeded: turned boxes swept through triangles.
for _ in range(30):
    rot = rotation(rng.normal(size=3), rng.uniform(-np.pi, np.pi))
    vec = rng.normal(size=3)
    vec = vec / np.linalg.norm(vec) * rng.uniform(1, 5)
    centre = vec * rng.uniform(0.3, 0.9) + rng.normal(size=3) * 0.3
    tri = [centre + rng.normal(size=3) * 1.5 for _ in range(3)]
    swept_case(rot, (0, 0, 0), *unit, vec, [tri], analytic=False)


def prism(sides, radius, height):
    """An upright prism, its rings wound as the box's (clockwise seen from above), faces: sides, bottom, top."""
    ring = [v3((radius * np.cos(-2 * np.pi * i / sides), radius * np.sin(-2 * np.pi * i / sides), 0))
            for i in range(sides)]
    points = ring + [(p + v3((0, 0, height))).astype(f32) for p in ring]
    planes = []
    for i in range(sides):
        a, b = ring[i], ring[(i + 1) % sides]
        n = normalize(np.cross(v3((0, 0, 1)), (b - a).astype(f32)).astype(f32))
        planes.append(np.array([n[0], n[1], n[2], -dot(a, n)], dtype=f32))
    planes += [np.array([0, 0, -1, 0], dtype=f32), np.array([0, 0, 1, -height], dtype=f32)]
    bottom, top = sides, sides + 1
    edges = []
    for i in range(sides):
        j, m = (i + 1) % sides, (i + sides - 1) % sides
        edges += [(i, bottom, i, j), (top, i, sides + i, sides + j), (m, i, i, sides + i)]
    return points, planes, edges


# A 24-sided prism sweeps far more than 32 planes.
swept_case(None, None, None, None, (4, 0.5, 0), [wall_x3, [(2, 3, -1), (2.5, -3, 4), (4, 0, -1)]],
           analytic=False, polyhedron=prism(24, 0.5, 1.0))
