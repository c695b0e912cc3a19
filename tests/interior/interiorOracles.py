#!/usr/bin/python3
"""What the interior queries must answer on the corridor building of interiorFiles.py, worked out from the
building's own description (its cells, surfaces, hulls, portals and strings) without the engine. Each
command reads its questions as JSON on standard input and prints its answers as JSON.

  interiorOracles.py zones-of-points     {"points": [[x, y, z]...]}: the zone of the cell holding each point
                                         (-1 in solid space and in the pocket of no zone)
  interiorOracles.py zones-of-boxes      {"boxes": [[centre, axis, axis, axis]...]}: the zones of each box
                                         through the level's BSP with the box-side test
  interiorOracles.py cast-rays           {"segments": [[start, end]...]}: the nearest surface each segment
                                         enters from the front, or the start for one that starts in solid
  interiorOracles.py hulls-in-boxes      {"boxes": [[min, max]...]}: every hull whose box meets each box
  interiorOracles.py poly-list           {"cases": [{"box", "worldToObject", "scale"}...]}: the hull surfaces
                                         as polygons, each row led by its case
  interiorOracles.py convex              {"hull", "matrix", "directions", "interest"}: support points,
                                         features and the polygon list of one hull (negative: vehicle)
  interiorOracles.py traverse            {"world", "projection", "render", "scale", "frustum", "viewport",
                                         "startZone", "flip"}: each zone's render flag, frustum rectangle
                                         and viewport after the portal traversal
  interiorOracles.py visible-from-point  {"point", "startZone"}: the zones seen from the point
  interiorOracles.py clip                {"cases": [{"plane", "points"}...]}: each polygon clipped
  interiorOracles.py static-mesh         a mesh as interiorFiles.py models it: its batches, triangle lists,
                                         draw records and 64-byte vertices
  interiorOracles.py mirror              {"zone", "placement", "scale", "camera", "view"}: a wall facing into
                                         the zone (its surface index) made a mirror on the placed building:
                                         the camera reflected in it and the view times the reflection
"""
import json
import sys

import numpy as np

import interiorFiles as files

F = np.float32
BAND = F(0.005)


def building_level():
    model = files.resource_model(14, "normal")
    level = model["levels"][0]
    return model, level, files.corridor(3)


def plane_of(level, ref):
    n = level["planeNormals"][level["planes"][ref & 0x7FFF][0]]
    d = level["planes"][ref & 0x7FFF][1]
    p = np.array(list(n) + [d], dtype=float)
    return -p if ref & 0x8000 else p


def portals_beyond(level, zone, path, at):
    """The portals of a zone that lead on (not back along the path): the zone beyond, the side `at` lies
    on, the side it must be on to look through, and the portal's windings."""
    z = level["zones"][zone]
    for portal_index in level["zonePortals"][z["portalStart"]:z["portalStart"] + z["portalCount"]]:
        ref, count, range_start, front, back = level["portals"][portal_index]
        far_zone, expected = (back, 1) if zone == front else (front, -1)
        if far_zone == zone or far_zone in path:
            continue
        yield far_zone, side(plane_of(level, ref), at), expected, level["windingRanges"][range_start:range_start + count]


def polygon_order(count):
    order = [0] + list(range(1, count, 2))
    order += list(range((count - 1) & ~1, 1, -2))
    return order


def surface_polygon(level, s):
    order = polygon_order(s["windingCount"])
    return [level["windings"][s["windingStart"] + pos] for k, pos in enumerate(order)
            if k < 32 and s["fanBits"] >> k & 1]


def point(level, index):
    return np.array(level["points"][index], dtype=float)


# --- zones ---------------------------------------------------------------------------------------------

def zones_of_points(request):
    _, _, building = building_level()
    out = []
    for p in request["points"]:
        label = building.label_at(p)
        out.append(-1 if label in (files.SOLID, files.NO_ZONE) else label)
    return out


def which_side_box(plane, centre, axes):
    r = sum(abs(np.dot(plane[:3], a)) for a in axes)
    d = np.dot(plane[:3], centre) + plane[3]
    return 1 if d >= r else -1 if d <= -r else 0


def zones_of_boxes(request):
    _, level, _ = building_level()
    nodes = level["bspNodes"]
    out = []
    for centre, *axes in request["boxes"]:
        centre = np.array(centre)
        axes = [np.array(a) for a in axes]
        found = set()

        def walk(ref):
            if ref & 0x80000:
                if not ref & 0x40000 and (ref & 0xFFFF) != files.NO_ZONE:
                    found.add(ref & 0xFFFF)
                return
            plane_ref, front, back = nodes[ref]
            side = which_side_box(plane_of(level, plane_ref), centre, axes)
            if side >= 0:
                walk(front)
            if side <= 0:
                walk(back)
        walk(0)
        outside = 0 in found or not found
        out.append([1 if outside else 0] + sorted(found - {0}))
    return out


# --- rays ----------------------------------------------------------------------------------------------

def inside_polygon(p, corners, normal):
    for i in range(len(corners)):
        a, b = corners[i], corners[(i + 1) % len(corners)]
        if np.dot(np.cross(p - a, b - a), normal) < -1e-6:
            return False
    return True


def edge_distance(p, corners):
    """How near the point lies to the polygon's outline."""
    best = 1e30
    for i in range(len(corners)):
        a, b = corners[i], corners[(i + 1) % len(corners)]
        t = np.clip(np.dot(p - a, b - a) / np.dot(b - a, b - a), 0.0, 1.0)
        best = min(best, np.linalg.norm(a + (b - a) * t - p))
    return best


def cast_rays(request):
    _, level, building = building_level()
    polys = []
    for i, s in enumerate(level["surfaces"]):
        polys.append((i, plane_of(level, s["planeIndex"]), [point(level, k) for k in surface_polygon(level, s)],
                      s["textureIndex"]))
    out = []
    for start, end in request["segments"]:
        s, e = np.array(start), np.array(end)
        if building.label_at(start) == files.SOLID:
            n = s - e
            n = n / np.linalg.norm(n)
            out.append([1] + list(s) + list(n) + [-1, -1, 0.0, 1.0])
            continue
        best = None
        for i, plane, corners, texture in polys:
            ds = np.dot(plane[:3], s) + plane[3]
            de = np.dot(plane[:3], e) + plane[3]
            if not (ds > 0 > de):
                continue
            t = ds / (ds - de)
            p = s + (e - s) * t
            if len(corners) >= 3 and inside_polygon(p, corners, plane[:3]) and (best is None or t < best[0]):
                best = (t, p, plane[:3], i, texture, edge_distance(p, corners))
        if best is None:
            out.append([0])
        else:
            t, p, n, face, texture, margin = best
            out.append([1] + list(p) + list(n) + [face, texture, t, margin])
    return out


# --- hulls ---------------------------------------------------------------------------------------------

def hull_box(h):
    b = h["box"]
    return np.array([b[0], b[2], b[4]]), np.array([b[1], b[3], b[5]])


def boxes_meet(lo, hi, hull):
    hlo, hhi = hull_box(hull)
    return bool(np.all(hi >= hlo) and np.all(lo <= hhi))


def hulls_in_boxes(request):
    _, level, _ = building_level()
    out = []
    for lo, hi in request["boxes"]:
        lo, hi = np.array(lo), np.array(hi)
        out.append([i for i, h in enumerate(level["hulls"]) if boxes_meet(lo, hi, h)])
    return out


def separated(box_lo, box_hi, half, rotation, centre):
    """Separating axes of an axis-aligned box and an oriented one (columns of rotation are its axes)."""
    a = (box_hi - box_lo) / 2
    ca = (box_hi + box_lo) / 2
    axes_a = np.eye(3)
    axes_b = [rotation[:, i] for i in range(3)]
    t = centre - ca
    candidates = list(axes_a) + axes_b + [np.cross(u, v) for u in axes_a for v in axes_b]
    for axis in candidates:
        ra = sum(a[i] * abs(np.dot(axes_a[i], axis)) for i in range(3))
        rb = sum(half[i] * abs(np.dot(axes_b[i], axis)) for i in range(3))
        if abs(np.dot(t, axis)) > ra + rb:
            return True
    return False


def poly_list_case(level, request, case):
    m = np.array(request["worldToObject"], dtype=float).reshape(4, 4)
    scale = np.array(request["scale"], dtype=float)
    lo, hi = np.array(request["box"][0]), np.array(request["box"][1])
    size = hi - lo
    centre = (m @ np.append((lo + hi) / 2, 1.0))[:3] / scale
    extent = np.array([(abs(m[i, 0]) * size[0] + abs(m[i, 1]) * size[1] + abs(m[i, 2]) * size[2]) / scale[i]
                       for i in range(3)])
    candidates = [i for i, h in enumerate(level["hulls"]) if boxes_meet(centre - extent, centre + extent, h)]
    half = size / 2 / scale
    polygons = []
    for i in candidates:
        h = level["hulls"][i]
        hlo, hhi = hull_box(h)
        if separated(hlo, hhi, half, m[:3, :3], centre):
            continue
        for ref in level["hullSurfaceRefs"][h["surfaceStart"]:h["surfaceStart"] + h["surfaceCount"]]:
            if ref & 0x80000000:
                ns = level["nullSurfaces"][ref & 0x7FFFFFFF]
                corners = level["windings"][ns["windingStart"]:ns["windingStart"] + ns["windingCount"]]
                key = ns["planeIndex"]
            else:
                s = level["surfaces"][ref]
                corners = surface_polygon(level, s)
                key = s["planeIndex"]
            polygons.append([case, key] + list(plane_of(level, key)) + [len(corners)] +
                            [c for corner in corners for c in level["points"][corner]])
    return polygons


def poly_list(request):
    _, level, _ = building_level()
    return [row for case, question in enumerate(request["cases"]) for row in poly_list_case(level, question, case)]


def hull_lists(model, level, hull_id):
    if hull_id >= 0:
        return (level["hulls"][hull_id], level["points"], level["hullPoints"], level["hullEmitOffsets"],
                level["hullEmitBytes"], level["polyListPlaneRefs"], level["polyListPointRefs"], level["polyListBytes"])
    v = model["vehicle"]
    return (v["hulls"][~hull_id], v["points"], v["hullPoints"], v["emitOffsets"], v["emitBytes"], v["polyPlaneRefs"],
            v["polyPointRefs"], v["polyBytes"])


def set_from_points(p1, p2, p3):
    n = np.cross(p1 - p2, p3 - p2)
    length = np.linalg.norm(n)
    return n / length if length else np.array([0.0, 0.0, 1.0])


def convex(request):
    model, level, _ = building_level()
    hull, points, hull_points, emit_offsets, emit, plane_refs, point_refs, poly = hull_lists(model, level,
                                                                                          request["hull"])
    matrix = np.array(request["matrix"], dtype=float).reshape(4, 4)
    own = [np.array(points[hull_points[hull["pointStart"] + k]], dtype=float) for k in range(hull["pointCount"])]
    answers = []
    for d, direction in enumerate(request["directions"]):
        dots = [np.dot(direction, p) for p in own]
        k = int(np.argmax(dots))  # the first of equals
        at = emit_offsets[hull["pointStart"] + k]
        n = emit[at]
        vertices = [(matrix @ np.append(own[emit[at + 1 + i]], 1.0))[:3] for i in range(n)]
        at += 1 + n
        e = emit[at]
        edges = [[emit[at + 1 + 2 * i], emit[at + 2 + 2 * i]] for i in range(e)]
        at += 1 + 2 * e
        faces = []
        for _ in range(emit[at]):
            at += 1
            corners = emit[at]
            fan = emit[at + 2:at + 2 + max(corners, 2)]
            at += 1 + max(corners, 2)
            for j in range(2, corners):
                tri = [fan[0], fan[j - 1], fan[j]]
                normal = set_from_points(vertices[tri[0]], vertices[tri[1]], vertices[tri[2]])
                faces.append({"vertices": tri, "normal": list(normal)})
        answers.append([0, d] + list(own[k]))
        answers.append([1, d, len(vertices)] + [c for v in vertices for c in v])
        answers.append([2, d, len(edges)] + [i for e in edges for i in e])
        answers += [[3, d] + f["vertices"] + f["normal"] for f in faces]

    # The polygon list through the interest the test's list has: planes of even list index.
    at = hull["polyByteStart"]
    p = poly[at]
    result = {"planes": [], "points": [], "polygons": []}
    if p:
        masks = poly[at + 1:at + 1 + p]
        at += 1 + p
        result["planes"] = [list(plane_of(level, plane_refs[hull["polyPlaneStart"] + i])) for i in range(p)]
        interest = 0
        for i in range(p):
            if i % 2 == 0 or request["interest"] == "all":
                interest |= masks[i]
        m = poly[at] << 8 | poly[at + 1]
        at += 2
        point_masks = poly[at:at + m]
        at += m
        added = {}
        for j in range(m):
            if point_masks[j] & interest:
                added[j] = len(result["points"])
                result["points"].append(points[point_refs[hull["polyPointStart"] + j]])
        q = poly[at]
        at += 1
        for _ in range(q):
            corners, mask, plane = poly[at], poly[at + 1], poly[at + 2]
            numbers = [poly[at + 3 + 2 * k] << 8 | poly[at + 4 + 2 * k] for k in range(corners)]
            at += 3 + 2 * corners
            if mask & interest and all(n in added for n in numbers):
                result["polygons"].append([plane_refs[hull["polyPlaneStart"] + plane], plane, len(numbers)] +
                                          [added[n] for n in numbers])
    return (answers + [[4] + list(p) for p in result["planes"]] + [[5] + list(p) for p in result["points"]] +
            [[6] + p for p in result["polygons"]])


# --- the polygon clipper -------------------------------------------------------------------------------

def side(plane, p):
    d = F(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3])
    return 1 if d >= BAND else -1 if d <= -BAND else 0


def crossing(plane, a, b):
    along = F(plane[0] * (b[0] - a[0]) + plane[1] * (b[1] - a[1]) + plane[2] * (b[2] - a[2]))
    t = F(-F(plane[0] * a[0] + plane[1] * a[1] + plane[2] * a[2] + plane[3]) / along)
    return np.array([F(a[i] + F(b[i] - a[i]) * t) for i in range(3)], dtype=F)


def clip(plane, points, room=128):
    """The walk around the polygon from its first point in front (in 32-bit floats, as the engine)."""
    plane = np.array(plane, dtype=F)
    pts = [np.array(p, dtype=F) for p in points]
    n = len(pts)
    start = next((i for i in range(n) if side(plane, pts[i]) == 1), None)
    if start is None:
        return []
    out = []
    current = start
    while True:
        nxt = (current + 1) % n
        if nxt == start:
            out.append(pts[current])
            break
        here, there = side(plane, pts[current]), side(plane, pts[nxt])
        out.append(pts[current])
        if there != -1:
            current = nxt
            continue
        if here == 1:
            out.append(crossing(plane, pts[current], pts[nxt]))
        last_back, first_after = nxt, (nxt + 1) % n
        while side(plane, pts[first_after]) == -1:
            last_back, first_after = first_after, (first_after + 1) % n
        pts[last_back] = crossing(plane, pts[last_back], pts[first_after])
        current = last_back
    return out[:room]


def clip_cases(request):
    out = []
    for case in request["cases"]:
        points = clip(case["plane"], case["points"])
        out.append([len(points)] + [float(c) for p in points for c in p])
    return out


# --- portal traversal ----------------------------------------------------------------------------------

def frustum_planes(extents, to_interior, camera):
    left, right, bottom, top, near, far = extents

    def carry(p):
        return (to_interior @ np.append(p, 1.0))[:3]
    top_left = carry([left * 1000, near * 1000, top * 1000])
    top_right = carry([right * 1000, near * 1000, top * 1000])
    bottom_left = carry([left * 1000, near * 1000, bottom * 1000])
    bottom_right = carry([right * 1000, near * 1000, bottom * 1000])
    far_point = carry([0.0, far, 0.0])

    def through(p1, p2, p3):
        n = set_from_points(p1, p2, p3)
        return np.append(n, -np.dot(p2, n))
    to_camera = camera - far_point
    to_camera = to_camera / np.linalg.norm(to_camera)
    far_plane = np.append(to_camera, -np.dot(far_point, to_camera))
    return [far_plane, through(camera, top_left, bottom_left), through(camera, bottom_right, top_right),
            through(camera, top_right, top_left), through(camera, bottom_left, bottom_right)]


def traverse(request):
    _, level, _ = building_level()
    world = np.array(request["world"], dtype=float).reshape(4, 4)
    projection = np.array(request["projection"], dtype=float).reshape(4, 4)
    render = np.array(request["render"], dtype=float).reshape(4, 4)
    to_camera = world @ render @ np.diag(list(request["scale"]) + [1.0])
    clip_space = projection @ to_camera
    to_interior = np.linalg.inv(to_camera)
    camera = to_interior[:3, 3]
    L, R, B, T, near, far = request["frustum"]
    vx, vy, vw, vh = request["viewport"]
    zones = level["zones"]
    zone_count = len(zones)
    start = request["startZone"]
    result = [[z, 0] for z in range(zone_count)]
    if start == -1:
        return [[z, 1, L, R, B, T, vx, vy, vw, vh] for z in range(zone_count)]

    planes = frustum_planes(request["frustum"], to_interior, camera)
    if request["flip"]:
        planes = [planes[0]] + [-p for p in planes[1:]]

    def ndc_to_frustum(r):
        x = L + (R - L) * (r[0] + 1) / 2
        y = B + (T - B) * (r[1] + 1) / 2
        return [x, y, L + (R - L) * (r[2] + 1) / 2 - x, B + (T - B) * (r[3] + 1) / 2 - y]

    def project(window):
        pts = [level["points"][level["windings"][window[0] + k]] for k in range(window[1])]
        for plane in planes:
            pts = clip(plane, pts)
            if not pts:
                return None
        xs, ys = [], []
        for p in pts:
            q = clip_space @ np.append(np.array(p, dtype=float), 1.0)
            xs.append(q[0] / q[3])
            ys.append(q[1] / q[3])
        return [max(min(xs), -1.0), max(min(ys), -1.0), min(max(xs), 1.0), min(max(ys), 1.0)]

    def intersect(a, b):
        x, y = max(a[0], b[0]), max(a[1], b[1])
        w = min(a[0] + a[2], b[0] + b[2]) - x
        h = min(a[1] + a[3], b[1] + b[3]) - y
        return [x, y, w, h] if w > 0 and h > 0 else None

    reached = {}

    def merge(zone, rects):
        x0 = min(r[0] for r in rects)
        y0 = min(r[1] for r in rects)
        x1 = max(r[0] + r[2] for r in rects)
        y1 = max(r[1] + r[3] for r in rects)
        if zone in reached:
            r = reached[zone]
            x0, y0 = min(x0, r[0]), min(y0, r[1])
            x1, y1 = max(x1, r[0] + r[2]), max(y1, r[1] + r[3])
        reached[zone] = [x0, y0, x1 - x0, y1 - y0]

    def visit(zone, rects, path):
        merge(zone, rects)
        for far_zone, s, expected, windows in portals_beyond(level, zone, path, camera):
            if s == expected:
                kept = []
                for window in windows:
                    ndc = project(window)
                    if ndc is None:
                        continue
                    opening = ndc_to_frustum(ndc)
                    kept += [k for k in (intersect(opening, r) for r in rects) if k]
                if kept:
                    visit(far_zone, kept, path + [zone])
            elif s == 0:
                visit(far_zone, rects, path + [zone])

    visit(start, [ndc_to_frustum([-1, -1, 1, 1])], [])
    for zone, r in reached.items():
        left, right, bottom, top = r[0], r[0] + r[2], r[1], r[1] + r[3]
        hx = vx + vw * (left - L) / (R - L)
        gx = vx + vw - vw * (R - right) / (R - L)
        px0, px1 = max(np.floor(hx), vx), min(np.ceil(gx), vx + vw)
        if px1 - px0 <= 1:
            px1 = px0 + 1
        a = (right - left) / vw
        left, right = left - a * (hx - px0), right + a * (px1 - gx)
        hy = vy + vh * (T - top) / (T - B)
        gy = vy + vh - vh * (bottom - B) / (T - B)
        py0, py1 = max(np.floor(hy), vy), min(np.ceil(gy), vy + vh)
        if py1 - py0 <= 1:
            py1 = py0 + 1
        b = (top - bottom) / vh
        bottom, top = bottom - b * (py1 - gy), top + b * (hy - py0)
        result[zone] = [zone, 1, left, right, bottom, top, int(px0), int(py0), int(px1) - int(px0),
                        int(py1) - int(py0)]
    return result


def visible_from_point(request):
    _, level, _ = building_level()
    p = np.array(request["point"], dtype=float)
    zones = level["zones"]
    flags = [0] * len(zones)
    start = request["startZone"]
    if start == -1:
        return [1] * len(zones)

    def visit(zone, bounds, path):
        flags[zone] = 1
        for far_zone, s, expected, windows in portals_beyond(level, zone, path, p):
            if s == expected:
                for window in windows:
                    pts = [level["points"][level["windings"][window[0] + k]] for k in range(window[1])]
                    for plane in bounds:
                        pts = clip(plane, pts)
                        if not pts:
                            break
                    if not pts:
                        continue
                    m = len(pts)
                    planes = []
                    for k in range(m):
                        n = set_from_points(p, np.array(pts[(k + 1) % m], dtype=float), np.array(pts[k], dtype=float))
                        plane = np.append(n, -np.dot(np.array(pts[(k + 1) % m], dtype=float), n))
                        planes.append(-plane if expected == -1 else plane)
                    visit(far_zone, planes, path + [zone])
            elif s == 0:
                visit(far_zone, bounds, path + [zone])
    visit(start, [], [])
    return flags


# --- static meshes -------------------------------------------------------------------------------------

def static_mesh(mesh):
    t = np.array(mesh["transform"], dtype=F).reshape(4, 4)
    m = t.copy()
    for c in range(3):
        m[:, c] = m[:, c] * F(mesh["scale"][c])
    flip = np.linalg.det(m[:3, :3].astype(float)) < 0
    v = np.array(mesh["vertices"], dtype=F)
    uv = np.array(mesh["texCoords"], dtype=F)
    tangents = np.zeros_like(v)
    binormals = np.zeros_like(v)
    used = [False] * len(mesh["primitives"])
    indices, batches = [], []

    def key(p):
        return (p["alpha"], p["materialIndex"], p["lightMapIndex"])

    def strip(p, batch):
        s = mesh["indices"][p["start"]:p["start"] + p["count"]]
        for k in range(2, p["count"]):
            if (k % 2 == 1) != flip:
                tri = (s[k - 1], s[k - 2], s[k])
            else:
                tri = (s[k - 2], s[k - 1], s[k])
            indices.extend(tri)
            batch["count"] += 3
            a, b, c = tri
            x1, x2 = v[b] - v[a], v[c] - v[a]
            s1, t1 = uv[b] - uv[a]
            s2, t2 = uv[c] - uv[a]
            d = F(s1 * t2 - s2 * t1)
            if abs(d) < F(0.0001):
                continue
            r = F(1.0) / d
            tangent = (x1 * t2 - x2 * t1) * r
            binormal = (x2 * s1 - x1 * s2) * r
            for i in tri:
                tangents[i] += tangent
                binormals[i] += binormal

    for i, p in enumerate(mesh["primitives"]):
        if used[i]:
            continue
        used[i] = True
        batch = {"start": len(indices), "count": 0, "key": list(key(p))}
        strip(p, batch)
        for j in range(i + 1, len(mesh["primitives"])):
            if not used[j] and key(mesh["primitives"][j]) == key(p):
                used[j] = True
                strip(mesh["primitives"][j], batch)
        batches.append(batch)

    def normalised(x):
        length = np.linalg.norm(x.astype(float))
        return (x / F(length)).astype(F) if length else np.array([0, 0, 1], dtype=F)

    vertices = []
    m3 = m[:3, :3]
    for i in range(len(v)):
        position = m3 @ v[i] + m[:3, 3]
        normal = m3 @ np.array(mesh["normals"][i], dtype=F)
        tangent = m3 @ normalised(tangents[i])
        binormal = m3 @ normalised(binormals[i])
        tangent = normalised(tangent - normal * np.dot(normal, tangent))
        cross = np.cross(normal, tangent)
        binormal = cross * (-1 if np.dot(cross, binormal) < 0 else 1)
        vertices.append([float(x) for x in list(position) + list(normal) + list(tangent) + list(binormal) +
                         list(mesh["texCoords"][i]) + list(mesh["lightMapCoords"][i])])
    draws = []
    for b in batches:
        run = indices[b["start"]:b["start"] + b["count"]]
        low, high = (min(run), max(run)) if run else (0, -1)
        draws.append([3, b["start"], b["count"] // 3, low if run else 0, high - low + 1 if run else 0])
    return ([[0] + indices] + [[1, b["start"], b["count"]] + [int(k) for k in b["key"]] for b in batches] +
            [[2] + d for d in draws] + [[3] + v for v in vertices])


def mirror(request):
    """The first wall (a surface with a level normal) facing into the zone, as a mirror placed by the
    placement and scale: its plane in world space, the camera reflected about it, and view x reflection."""
    _, level, _ = building_level()
    surface = next(i for i, s in enumerate(level["surfaces"])
                   if s["emptyLabel"] == request["zone"] and plane_of(level, s["planeIndex"])[2] == 0)
    plane = plane_of(level, level["surfaces"][surface]["planeIndex"])
    placed = np.array(request["placement"], dtype=float).reshape(4, 4) @ np.diag(request["scale"] + [1.0])
    normal = np.linalg.inv(placed[:3, :3]).T @ plane[:3]
    normal /= np.linalg.norm(normal)
    on_plane = placed @ np.append(plane[:3] * -plane[3], 1.0)
    w = normal @ on_plane[:3]
    reflection = np.identity(4)
    reflection[:3, :3] -= 2 * np.outer(normal, normal)
    reflection[:3, 3] = 2 * w * normal
    camera = reflection @ np.append(request["camera"], 1.0)
    view = np.array(request["view"], dtype=float).reshape(4, 4)
    return {"surface": surface, "plane": list(normal) + [-w], "camera": list(camera[:3]),
            "modelview": list((view @ reflection).flatten())}


COMMANDS = {
    "zones-of-points": zones_of_points, "zones-of-boxes": zones_of_boxes, "cast-rays": cast_rays,
    "hulls-in-boxes": hulls_in_boxes, "poly-list": poly_list, "convex": convex, "traverse": traverse,
    "visible-from-point": visible_from_point, "clip": clip_cases, "static-mesh": static_mesh, "mirror": mirror,
}


def main():
    command = sys.argv[1]
    if command not in COMMANDS:
        raise SystemExit("unknown command " + command)
    print(json.dumps(COMMANDS[command](json.load(sys.stdin)), default=float))


if __name__ == "__main__":
    main()
