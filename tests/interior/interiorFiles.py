#!/usr/bin/python3
"""Interior resource files (version 44, record versions 0 to 14), written and read independently of the
engine, straight from their byte layouts; and the building they are made from, which the geometric
oracles of the interior tests (interiorOracles.py) ask.

  interiorFiles.py building VERSION [LAYOUT [TWEAKS]]
                                  writes the corridor building as a resource file whose levels have that
                                  record version; LAYOUT is "normal" or "alternate" (version 0 surfaces
                                  without their trailing flag, lightmaps without direction maps); TWEAKS,
                                  a JSON object, sets fields of the model by path first
                                  ({"levels.0.trailer.marker": 2})
  interiorFiles.py corridor ROOMS  one level of a corridor of that many rooms (for benchmarks)
  interiorFiles.py small VERSION [LAYOUT]
                                  a one-room building with small pictures (the fuzzing corpus)
  interiorFiles.py offsets VERSION
                                  where the first record of each list of that building starts, as JSON
  interiorFiles.py read           reads a resource file from standard input, prints what the engine must
                                  hold as JSON (floats as their 32-bit patterns, pictures as PIL decodes)
  interiorFiles.py compare FILE   reads a resource file from standard input and prints "same" when the
                                  engine's description in the JSON file FILE holds the same, else the
                                  differences
  interiorFiles.py mesh-bytes     the stored form of the static mesh given as JSON on standard input
  interiorFiles.py static-mesh SEED
                                  the building's static mesh as JSON
  interiorFiles.py mirror-body    the six stored fields of a mirror given as JSON on standard input, as
                                  the stream holds them (hex)

The building: box rooms in a row along x with walls, floor and ceiling of thickness 0.5 on a grid of
cells, joined by door openings whose middle planes are portals; the outside is zone 0, the rooms zones 1
to 3, a fourth zone has nothing in it, and a pocket inside the far wall is empty space of no zone.
Every face between a solid cell and an empty one is a surface; every solid BSP leaf is a hull.
"""
import io
import json
import random
import struct
import sys

from PIL import Image

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/ts")
from shapeFiles import read_material_list, tweak, write_material_list  # noqa: E402

NO_ZONE = 0x0FFF
SOLID = "S"
BIG = 1.0e4
FLIP = 0x8000


def bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def picture(mode, size, seed):
    rng = random.Random(seed)
    if mode == "P":
        image = Image.new("P", size)
        image.putpalette([rng.randrange(256) for _ in range(768)])
        image.putdata([rng.randrange(16) for _ in range(size[0] * size[1])])
        return png_bytes(image)
    channels = {"RGB": 3, "RGBA": 4, "L": 1}[mode]
    data = bytes(rng.randrange(256) for _ in range(size[0] * size[1] * channels))
    return png_bytes(Image.frombytes(mode, size, data))


# --- the building ---------------------------------------------------------------------------------------

class Building:
    """Cells on a lattice, each solid, of a zone, or of no zone; the lattice lines are the planes."""

    def __init__(self, xs, ys, zs, label):
        self.lines = [[-BIG] + xs + [BIG], [-BIG] + ys + [BIG], [-BIG] + zs + [BIG]]
        self.inner = (xs, ys, zs)
        self.label = {}
        for i in range(len(self.lines[0]) - 1):
            for j in range(len(self.lines[1]) - 1):
                for k in range(len(self.lines[2]) - 1):
                    centre = [(self.lines[a][n] + self.lines[a][n + 1]) / 2 for a, n in enumerate((i, j, k))]
                    inside = all(self.inner[a][0] < centre[a] < self.inner[a][-1] for a in range(3))
                    self.label[(i, j, k)] = label(*centre) if inside else 0

    def cell_box(self, cell):
        return [(self.lines[a][cell[a]], self.lines[a][cell[a] + 1]) for a in range(3)]

    def label_at(self, p):
        """The label of the cell holding a point; None on a lattice line."""
        cell = []
        for a in range(3):
            line = self.lines[a]
            if p[a] <= line[0] or p[a] >= line[-1]:
                return 0
            n = next(n for n in range(len(line) - 1) if line[n] <= p[a] <= line[n + 1])
            if p[a] == line[n] or p[a] == line[n + 1]:
                return None
            cell.append(n)
        return self.label[tuple(cell)]


def corridor_label(room_count):
    """Rooms 1..room_count along x, each 4 long, with walls of 0.5; doors in every wall."""
    def label(x, y, z):
        if not (0.5 < y < 4.5) or not (0.5 < z < 3.5):
            return SOLID
        for r in range(room_count):
            lo = 0.5 + 4.5 * r
            if lo < x < lo + 4.0:
                return r + 1
        wall = int(x // 4.5)  # 0: the front wall, then the wall after room wall
        middle = 0.25 + 4.5 * wall
        room_before = wall  # zone on the low side (0: outside)
        room_after = wall + 1 if wall < room_count else 0
        if wall == room_count:
            # The far wall holds a pocket of empty space that belongs to no zone.
            return NO_ZONE if 2.0 < y < 3.0 and 0.5 < z < 2.5 and room_count > 1 else SOLID
        doors = [(1.0, 2.0), (3.0, 4.0)] if wall == 2 else [(2.0, 3.0)]
        if any(a < y < b for a, b in doors) and z < 2.5:
            return room_before if x < middle else room_after
        return SOLID
    return label


def corridor(room_count):
    xs = [0.0, 0.25, 0.5]
    for r in range(room_count):
        lo = 0.5 + 4.5 * r
        xs += [lo + 4.0, lo + 4.25, lo + 4.5]
    if room_count > 1:
        xs[-2:] = [xs[-2] + 0.25]  # the far wall is one slab
    ys = [0.0, 0.5, 1.0, 2.0, 3.0, 4.0, 4.5, 5.0]
    zs = [0.0, 0.5, 2.5, 3.5, 4.0]
    return Building(xs, ys, zs, corridor_label(room_count))


# --- a level of the building, in the file's terms --------------------------------------------------------

class LevelBuilder:
    def __init__(self, building, version, seed, zone_count):
        self.b = building
        self.version = version
        self.rng = random.Random(seed)
        self.zone_count = zone_count
        self.points = []
        self.point_index = {}
        self.windings = []
        self.plane_of_line = {}  # (axis, line index) -> plane table index
        self.normals = []
        self.planes = []  # [normal index, d]
        self.surfaces = []
        self.surface_of_cell = {}  # solid cell -> surface indices
        self.null_surfaces = []

    # points and planes
    def point(self, p):
        key = tuple(f32(c) for c in p)
        if key not in self.point_index:
            self.point_index[key] = len(self.points)
            self.points.append(list(key))
        return self.point_index[key]

    def normal(self, n):
        if n not in self.normals:
            self.normals.append(n)
        return self.normals.index(n)

    def plane_ref(self, axis, line, sign):
        """A reference to the plane of lattice line (axis, line) facing sign; some lines are stored
        turned around, and their references carry the flip bit."""
        key = (axis, line)
        stored_reversed = (line + axis) % 3 == 1
        if key not in self.plane_of_line:
            n = [0.0, 0.0, 0.0]
            n[axis] = -1.0 if stored_reversed else 1.0
            c = self.b.lines[axis][line]
            self.plane_of_line[key] = len(self.planes)
            self.planes.append([self.normal(tuple(n)), c if stored_reversed else -c])
        index = self.plane_of_line[key]
        stored_sign = -1 if stored_reversed else 1
        return index | (FLIP if stored_sign != sign else 0)

    def plane(self, ref):
        normal_index, d = self.planes[ref & 0x7FFF]
        n = list(self.normals[normal_index])
        if ref & FLIP:
            return [-n[0], -n[1], -n[2], -d]
        return n + [d]

    # surfaces
    def build_surfaces(self):
        cells = sorted(self.b.label)
        for cell in cells:
            if self.b.label[cell] != SOLID:
                continue
            for axis in range(3):
                for step in (-1, 1):
                    other = list(cell)
                    other[axis] += step
                    other = tuple(other)
                    label = self.b.label.get(other, 0)
                    if label == SOLID:
                        continue
                    self.add_surface(cell, axis, step, label)

    def add_surface(self, cell, axis, step, empty_label):
        box = self.b.cell_box(cell)
        line = cell[axis] + (1 if step > 0 else 0)
        at = self.b.lines[axis][line]
        u, v = (axis + 1) % 3, (axis + 2) % 3

        def corner(a, b):
            p = [0.0, 0.0, 0.0]
            p[axis] = at
            p[u] = a
            p[v] = b
            return p
        ring = [corner(box[u][0], box[v][0]), corner(box[u][1], box[v][0]), corner(box[u][1], box[v][1]),
                corner(box[u][0], box[v][1])]
        normal = [0.0, 0.0, 0.0]
        normal[axis] = float(step)
        # Clockwise seen from the front: turning against the normal.
        e1 = [ring[1][i] - ring[0][i] for i in range(3)]
        e2 = [ring[2][i] - ring[1][i] for i in range(3)]
        cross = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        if sum(cross[i] * normal[i] for i in range(3)) > 0:
            ring[1], ring[3] = ring[3], ring[1]
        index = len(self.surfaces)
        if index % 7 == 3:
            # A strip of five with a point halfway along an edge that its fan bits leave out.
            mid = [(ring[1][i] + ring[2][i]) / 2 for i in range(3)]
            polygon = [ring[0], ring[1], mid, ring[2], ring[3]]
            strip = [polygon[0], polygon[1], polygon[4], polygon[2], polygon[3]]
            fan = 0b11011
        else:
            strip = [ring[0], ring[1], ring[3], ring[2]]
            fan = 0xF
        start = len(self.windings)
        self.windings += [self.point(p) for p in strip]
        lm_size = [1 + index % 5, 1 + (index // 5) % 4]
        pair = {0: 3, 1: 1, 2: 0}[axis]
        exponent_x = 40 if index % 11 == 5 else 3 + index % 3
        surface = {
            "windingStart": start, "windingCount": len(strip), "planeIndex": self.plane_ref(axis, line, step),
            "textureIndex": axis, "texGenIndex": axis, "flags": 0x10 if empty_label == 0 else 0,
            "fanBits": fan, "lmCode": (pair << 13) | (exponent_x << 6) | (4 + index % 2) | (0x1000 if index % 2 else 0),
            "lmDX": 0.125 * (index % 8), "lmDY": -0.0625 * (index % 5), "lightRefCount": index % 3,
            "lightRefStart": index * 2, "lmOffsetX": (index * 3) % 24, "lmOffsetY": (index * 5) % 24,
            "lmSizeX": lm_size[0], "lmSizeY": lm_size[1], "trailingFlag": index % 2 == 0, "v5Word": 0xC0DE0000 + index,
            "emptyLabel": empty_label, "cell": list(cell), "axis": axis, "step": step,
        }
        self.surfaces.append(surface)
        self.surface_of_cell.setdefault(cell, []).append(index)

    # the BSP over the cells
    def build_bsp(self):
        self.nodes = []
        self.solid_leaves = []
        self.solid_refs = []
        self.hull_boxes = []
        lo = (0, 0, 0)
        hi = tuple(len(self.b.lines[a]) - 1 for a in range(3))
        self.root = self.split(lo, hi)

    def region_labels(self, lo, hi):
        return {self.b.label[(i, j, k)] for i in range(lo[0], hi[0]) for j in range(lo[1], hi[1])
                for k in range(lo[2], hi[2])}

    def leaf_ref(self, solid, index):
        if self.version >= 14:
            return 0x80000 | (0x40000 if solid else 0) | index
        return 0x8000 | (0x4000 if solid else 0) | index

    def split(self, lo, hi):
        labels = self.region_labels(lo, hi)
        if len(labels) == 1:
            label = labels.pop()
            if label != SOLID:
                return self.leaf_ref(False, label)
            # A solid leaf lists the surfaces of its cells; every third one a null surface as well.
            index = len(self.solid_leaves)
            refs = []
            for i in range(lo[0], hi[0]):
                for j in range(lo[1], hi[1]):
                    for k in range(lo[2], hi[2]):
                        refs += self.surface_of_cell.get((i, j, k), [])
            if index % 3 == 0 and refs:
                refs.append(0x80000000 | self.add_null_surface(refs[0]))
            self.solid_leaves.append([len(self.solid_refs), len(refs)])
            self.solid_refs += refs
            self.hull_boxes.append((lo, hi, refs))
            return self.leaf_ref(True, index)
        axis = max(range(3), key=lambda a: hi[a] - lo[a])
        line = (lo[axis] + hi[axis]) // 2
        node_index = len(self.nodes)
        self.nodes.append(None)
        low_hi = list(hi)
        low_hi[axis] = line
        high_lo = list(lo)
        high_lo[axis] = line
        low = self.split(lo, tuple(low_hi))
        high = self.split(tuple(high_lo), hi)
        # The node faces either way: its front is the high side when it faces +axis.
        sign = 1 if self.rng.random() < 0.5 else -1
        ref = self.plane_ref(axis, line, sign)
        self.nodes[node_index] = [ref, high, low] if sign > 0 else [ref, low, high]
        return node_index

    def add_null_surface(self, surface_index):
        s = self.surfaces[surface_index]
        self.null_surfaces.append({"windingStart": s["windingStart"], "planeIndex": s["planeIndex"],
                                   "flags": 0x40, "windingCount": s["windingCount"]})
        return len(self.null_surfaces) - 1


def box_strings(corners, plane_numbers, masks_interest=None):
    """The two byte strings of a box hull: its eight corners (corner c has the high coordinate on axis a
    when bit a of c is set) and its six faces (face 2a + s is on axis a, high side when s is 1)."""
    faces = []
    for a in range(3):
        for s in range(2):
            members = [c for c in range(8) if (c >> a) & 1 == s]
            # The four corners in order round the face, counter-clockwise seen from outside.
            u, v = (a + 1) % 3, (a + 2) % 3
            ring = [next(c for c in members if (c >> u) & 1 == p and (c >> v) & 1 == q)
                    for p, q in ((0, 0), (1, 0), (1, 1), (0, 1))]
            if s == 0:
                ring = ring[::-1]
            faces.append(ring)
    emits = []
    for k in range(8):
        neighbours = [k ^ (1 << a) for a in range(3)]
        diagonals = [k ^ (1 << a) ^ (1 << b) for a, b in ((0, 1), (0, 2), (1, 2))]
        vertices = [k] + neighbours + diagonals
        number = {c: i for i, c in enumerate(vertices)}
        out = bytearray([len(vertices)] + vertices)
        out += bytes([3]) + bytes(b for n in neighbours for b in (0, number[n]))
        own = [f for f in range(6) if k in faces[f]]
        out.append(len(own))
        for f in own:
            ring = faces[f]
            at = ring.index(k)
            ring = ring[at:] + ring[:at]
            out += bytes([4, plane_numbers[f]] + [number[c] for c in ring])
        emits.append(bytes(out))
    point_masks = [sum(1 << f for f in range(6) if c in faces[f]) for c in range(8)]
    poly = bytearray([6] + [1 << f for f in range(6)])
    poly += struct.pack(">H", 8) + bytes(point_masks) + bytes([6])
    for f in range(6):
        poly += bytes([4, 1 << f, f]) + b"".join(struct.pack(">H", c) for c in faces[f])
    return emits, bytes(poly), faces


def level_model(version, layout, rooms, seed, detail_number, with_mesh, small=False):
    building = corridor(rooms)
    zone_count = rooms + 2 if rooms > 1 else rooms + 1
    lb = LevelBuilder(building, version, seed, zone_count)
    lb.build_surfaces()
    lb.build_bsp()

    xs, ys, zs = building.inner
    level = {"version": version, "detailNumber": detail_number, "minPixelSize": 40 - 10 * detail_number,
             "boundingBox": [xs[0], ys[0], zs[0], xs[-1], ys[-1], zs[-1]],
             "boundingSphere": [xs[-1] / 2, ys[-1] / 2, zs[-1] / 2, 8.0], "alarmLit": True, "storedCount": 77}

    # Zones and their surfaces: every surface in the zone of the empty cell it faces.
    zone_surfaces = [[] for _ in range(zone_count)]
    for i, s in enumerate(lb.surfaces):
        if s["emptyLabel"] != NO_ZONE:
            zone_surfaces[s["emptyLabel"]].append(i)
    if rooms > 1:
        # One surface listed by two zones: the later listing is the one that holds.
        zone_surfaces[2].append(zone_surfaces[1][0])

    # Portals in the middle planes of the walls, one per door.
    portals, zone_portals, ranges = [], [[] for _ in range(zone_count)], []
    line_x = lb.b.lines[0]
    for wall in range(rooms):
        middle = 0.25 + 4.5 * wall
        line = line_x.index(middle)
        doors = [(1.0, 2.0), (3.0, 4.0)] if wall == 2 else [(2.0, 3.0)]
        for a, b in doors:
            sign = 1 if (wall + len(portals)) % 2 == 0 else -1
            ref = lb.plane_ref(0, line, sign)
            ring = [[middle, a, 0.5], [middle, b, 0.5], [middle, b, 2.5], [middle, a, 2.5]]
            start = len(lb.windings)
            lb.windings += [lb.point(p) for p in ring]
            high, low = wall + 1, wall
            portal_index = len(portals)
            portals.append([ref, 1, len(ranges), high if sign > 0 else low, low if sign > 0 else high])
            ranges.append([start, 4])
            zone_portals[low].append(portal_index)
            zone_portals[high].append(portal_index)

    # Hulls: one per solid leaf, each with its corners, its six faces' planes and its surfaces.
    hull_points, hull_planes, emit_offsets, hull_surface_refs = [], [], [], []
    poly_plane_refs, poly_point_refs, emit_bytes, poly_bytes, hulls = [], [], bytearray(), bytearray(), []
    for h, (lo, hi, refs) in enumerate(lb.hull_boxes):
        box = [(lb.b.lines[a][lo[a]], lb.b.lines[a][hi[a]]) for a in range(3)]
        corners = [[box[a][(c >> a) & 1] for a in range(3)] for c in range(8)]
        point_start = len(hull_points)
        hull_points += [lb.point(p) for p in corners]
        plane_start = len(hull_planes)
        face_refs = [lb.plane_ref(a, (lo, hi)[s][a], 1 if s else -1) for a in range(3) for s in range(2)]
        hull_planes += face_refs
        emits, poly, _ = box_strings(corners, list(range(6)))
        for e in emits:
            emit_offsets.append(len(emit_bytes))
            emit_bytes += e
        poly_start = len(poly_bytes)
        if h == 1:
            poly = bytes([0])  # a hull that emits no polygons
        poly_bytes += poly
        poly_plane_start, poly_point_start = len(poly_plane_refs), len(poly_point_refs)
        poly_plane_refs += face_refs
        poly_point_refs += [lb.point(p) for p in corners]
        surface_start = len(hull_surface_refs)
        hull_surface_refs += refs
        hulls.append({"pointStart": point_start, "pointCount": 8, "box": [box[0][0], box[0][1], box[1][0], box[1][1],
                                                                          box[2][0], box[2][1]],
                      "surfaceStart": surface_start, "surfaceCount": len(refs), "planeStart": plane_start,
                      "polyPlaneStart": poly_plane_start, "polyPointStart": poly_point_start,
                      "polyByteStart": poly_start, "staticMesh": h == 2})

    # The hull grid over the level's box: a hull is listed in every bin its box reaches (a bin edge on the
    # box's edge included).
    bins = [[] for _ in range(256)]
    size = [(xs[-1] - xs[0]) / 16, (ys[-1] - ys[0]) / 16]
    for h, hull in enumerate(hulls):
        b = hull["box"]
        x0, x1 = [min(15, max(0, int((c - xs[0]) // size[0]))) for c in (b[0], b[1])]
        y0, y1 = [min(15, max(0, int((c - ys[0]) // size[1]))) for c in (b[2], b[3])]
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                bins[x * 16 + y].append(h)
    hull_bins, bin_indices = [], []
    for b in bins:
        hull_bins.append([len(bin_indices), len(b)])
        bin_indices += b

    lightmap_count = 3
    lightmaps = []
    for m, mode in enumerate(("RGB", "P", "RGBA")):
        size = (8, 4 + 2 * m) if small else (32, 16 + 8 * m)
        lightmaps.append({"png": picture(mode, size, seed * 10 + m).hex(),
                          "dir": picture("RGB", (8, 8), seed * 10 + m + 5).hex(), "keep": m != 1})
    for i, s in enumerate(lb.surfaces):
        s["lightMap"] = i % lightmap_count
        s["alarmLightMap"] = (i + 1) % lightmap_count

    zones = []
    flat_surfaces, flat_portals = [], []
    for z in range(zone_count):
        zones.append({"portalStart": len(flat_portals), "portalCount": len(zone_portals[z]),
                      "surfaceStart": len(flat_surfaces), "surfaceCount": len(zone_surfaces[z]),
                      "staticMeshStart": 0, "staticMeshCount": 1 if (with_mesh and z == 1) else 0, "flags": z * 3})
        flat_surfaces += zone_surfaces[z]
        flat_portals += zone_portals[z]

    level.update({
        "planeNormals": [list(n) for n in lb.normals], "planes": lb.planes, "points": lb.points,
        "pointFlags": [i % 251 for i in range(len(lb.points))],
        "texGens": [[0.5, 0, 0, 0.25, 0, 0.5, 0, -0.125], [0, 0.25, 0, 0, 0, 0, 0.25, 1], [0, 0, 1, 0, 1, 0, 0, 0]],
        "bspNodes": lb.nodes, "solidLeaves": lb.solid_leaves, "materials": ["stone_wall", "oak_floor", "slate_roof"],
        "windings": lb.windings, "windingRanges": ranges,
        "auxRecords": [[1, 2, 3, 4], [0xFFFFFFFF, 0, 7, 9]], "zones": zones, "zoneSurfaces": flat_surfaces,
        "zoneStaticMeshes": [0] if with_mesh else [], "zonePortals": flat_portals, "portals": portals,
        "surfaces": lb.surfaces, "v5Aux": [[11, 12, 13, 14, 15, 16]], "v5Points": [[1.0, 2.0, 3.0]], "v5Indices": [5, 6],
        "lightMapIndices": [s["lightMap"] for s in lb.surfaces],
        "alarmLightMapIndices": [s["alarmLightMap"] for s in lb.surfaces],
        "nullSurfaces": lb.null_surfaces, "lightMaps": lightmaps, "solidLeafSurfaceRefs": lb.solid_refs,
        "lightAnims": [[0, 0, 2, 1, 1000], [4, 2, 1, 0, 250], [8, 3, 1, 2, 50]],
        "lightAnimStates": [[255, 0, 0, 0, 0, 1], [0, 255, 0, 500, 1, 1], [1, 2, 3, 4, 5, 6]],
        "lightAnimData": [[0, 0, 0], [3, 1, 1]], "lightAnimBytes": [9, 8, 7, 6], "lightAnimDropped": 0x5151,
        "lightAnimNames": list(b"flicker\0pulse\0"),
        "subObjects": [{"key": 1, "body": [0, 1, 0.75, 2, 4, 1.5, 2.5, 1.0]}],
        "hulls": hulls, "hullEmitBytes": list(emit_bytes), "hullPoints": hull_points, "hullPlanes": hull_planes,
        "hullEmitOffsets": emit_offsets, "hullSurfaceRefs": hull_surface_refs, "polyListPlaneRefs": poly_plane_refs,
        "polyListPointRefs": poly_point_refs, "polyListBytes": list(poly_bytes), "hullBins": hull_bins,
        "hullBinIndices": bin_indices, "hullBinMode": 1, "ambientColor": [10, 20, 30, 255],
        "alarmAmbientColor": [200, 0, 0, 128],
        "staticMeshes": [static_mesh_model(seed)] if with_mesh else [],
        "normals": [[0.0, 0.0, 1.0], [0.0, 1.0, 0.0], [0.6, 0.8, 0.0]],
        "normalFrames": [[-1, 0, -1], [1, 2, 0], [-1, -1, -1]],
        "normalFrameRefs": [i % 3 for i in range(len(lb.windings))],
        "trailer": {"zeros": [0, 0, 0], "marker": 1, "value": 0xABCD, "after": 0},
        "layout": layout,
    })
    return level


def static_mesh_model(seed):
    """Three strips with batch keys A, B, A over a bent quad strip; a mirror-free placement."""
    verts = [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0.5], [0, 2, 0], [1, 2, 1], [2, 0, 0], [2, 1, 0.25]]
    tex = [[0, 0], [1, 0], [0, 1], [1, 1], [0, 2], [1, 2], [2, 0], [2, 1]]

    def prim(alpha, material, lightmap, start, count):
        return {"alpha": alpha, "extraA": 7, "extraB": 8, "materialIndex": material, "lightMapIndex": lightmap,
                "start": start, "count": count, "lmTexGenS": [1, 0, 0, 0.5], "lmTexGenT": [0, 1, 0, 0.25],
                "lmOffset": [3, 4], "lmSize": [5, 6]}
    return {
        "primitives": [prim(False, 0, 1, 0, 4), prim(False, 1, 1, 4, 4), prim(False, 0, 1, 8, 3)],
        "indices": [0, 1, 2, 3, 2, 3, 4, 5, 1, 6, 7],
        "vertices": verts, "normals": [[0, 0, 1]] * 8, "texCoords": tex, "lightMapCoords": [[t[0] / 2, t[1] / 4] for t in tex],
        "materials": {"names": ["crate_wood", "crate_metal"], "flags": [0x4, 0], "a": [0, 1], "b": [-1, -1], "c": [-1, 2],
                      "factorsA": [1.0, 0.5], "factorsB": [1.0, 2.0]},
        "pictures": [picture("RGB", (4, 4), seed + 99).hex(), None],
        "flagA": True, "flagB": False, "bounds": [-9, -9, -9, 9, 9, 9],
        "transform": [0, -1, 0, 1.0, 1, 0, 0, 2.0, 0, 0, 1, 0.5, 0, 0, 0, 1], "scale": [1.0, 2.0, 1.0],
    }


def small_model(version, layout):
    """One room, small pictures: a file for a fuzzing corpus."""
    model = resource_model(version, layout)
    model["levels"] = [level_model(version, layout, 1, 2, 0, version >= 10, small=True)]
    model["parts"] = []
    model["preview"] = None
    return model


def resource_model(version, layout):
    return {
        "preview": picture("RGB", (8, 4), 3).hex(),
        "levels": [level_model(version, layout, 3, 1, 0, version >= 10), level_model(version, layout, 1, 2, 1, False)],
        "parts": [level_model(version, layout, 1, 3, 0, False)],
        "triggers": [{"name": "doorTrigger", "typeName": "InteriorTriggerTypeA", "properties": [["lock", "yes"]],
                      "volumePoints": [[0, 0, 0], [1, 0, 0]], "volumePlanes": [[1, 0, 0, -2]],
                      "volumeEdges": [[0, 1, 2, 3]], "offset": [0.5, 0.5, 0.5]}],
        "children": [{"name": "liftChild", "typeName": "InteriorChildTypeB", "partIndex": 0, "offset": [1, 2, 3],
                      "properties": [["speed", "2"], ["sound", "whirr"]], "linkIds": [4, 5],
                      "pathPoints": [[0, 0, 0, 0, 0, 0, 1, 1000, 1], [0, 0, 5, 0, 0, 1, 0, 500, 2]], "pathTime": 1500}],
        "fields": [{"version": 0, "name": "gateField", "triggers": ["doorTrigger", "otherTrigger"],
                    "box": [0, 0, 0, 1, 1, 1], "sphere": [0.5, 0.5, 0.5, 0.9], "planeNormals": [[1, 0, 0], [0, 0, 1]],
                    "planes": [[0, -1.0], [1, 0.5]], "points": [[0, 0, 0], [1, 1, 1]], "bspNodes": [[0, 0x8000, 0xC000]],
                    "solidLeaves": [[0, 1]], "windings": [0, 1], "surfaces": [[0, 2, 1, 3, 0xF]],
                    "solidLeafSurfaceRefs": [0], "color": [255, 128, 0, 200]}],
        "specialNodes": [{"name": "spawnNodeA", "position": [1, 1, 1]}, {"name": "spawnNodeB", "position": [2, 2, 2]}],
        "vehicleMarker": 1,
        "vehicle": vehicle_model(),
        "entityMarker": 2,
        "entities": [{"typeName": "InteriorEntityLamp", "objectName": "lampOne", "position": [3, 3, 3],
                      "properties": [["colour", "red"]]}],
        "entityTail": 0xE7,
    }


def vehicle_model():
    """Two box hulls vehicles collide with: the whole building and the front room."""
    points, hulls, hull_points, emit_offsets, emit_bytes = [], [], [], [], bytearray()
    plane_refs, point_refs, poly_bytes = [], [], bytearray()
    for h, box in enumerate(([0.0, 14.0, 0.0, 5.0, 0.0, 4.0], [0.5, 4.5, 0.5, 4.5, 0.5, 3.5])):
        corners = [[box[2 * a + ((c >> a) & 1)] for a in range(3)] for c in range(8)]
        start = len(points)
        points += corners
        emits, poly, _ = box_strings(corners, list(range(6)))
        for e in emits:
            emit_offsets.append(len(emit_bytes))
            emit_bytes += e
        hull_points += list(range(start, start + 8))
        poly_start, plane_start, point_start = len(poly_bytes), len(plane_refs), len(point_refs)
        poly_bytes += poly
        # The building's outer planes (x = 0 and 14, y = 0 and 5, z = 0 and 4) serve both hulls.
        plane_refs += [h, h, h, h, h, h]
        point_refs += list(range(start, start + 8))
        hulls.append({"pointStart": start, "pointCount": 8, "box": [box[0], box[1], box[2], box[3], box[4], box[5]],
                      "surfaceStart": 0, "surfaceCount": 0, "planeStart": 0, "polyPlaneStart": plane_start,
                      "polyPointStart": point_start, "polyByteStart": poly_start, "staticMesh": False})
    return {"version": 14, "hulls": hulls, "emitBytes": list(emit_bytes), "hullPoints": hull_points,
            "hullPlanes": [0, 1], "emitOffsets": emit_offsets, "surfaceRefs": [0x80000000], "polyPlaneRefs": plane_refs,
            "polyPointRefs": point_refs, "polyBytes": list(poly_bytes),
            "nullSurfaces": [{"windingStart": 0, "planeIndex": 1, "flags": 2, "windingCount": 3}],
            "points": points, "planes": [[1, 0, 0, 0], [0, 0, 1, -4]], "windings": [0, 1, 2, 3], "windingRanges": [[0, 4]]}


# --- writing --------------------------------------------------------------------------------------------

class Out:
    def __init__(self):
        self.b = bytearray()

    def u8(self, *v):
        self.b += struct.pack("<%dB" % len(v), *v)

    def u16(self, *v):
        self.b += struct.pack("<%dH" % len(v), *v)

    def u32(self, *v):
        self.b += struct.pack("<%dI" % len(v), *v)

    def s32(self, *v):
        self.b += struct.pack("<%di" % len(v), *v)

    def f32(self, *v):
        self.b += struct.pack("<%df" % len(v), *v)

    def raw(self, data):
        self.b += data

    def string(self, text):
        data = text.encode("utf-8")
        self.u8(len(data))
        self.raw(data)

    def counted(self, items, write):
        self.u32(len(items))
        for item in items:
            write(item)

    def narrow(self, narrow, value):
        (self.u8 if narrow else self.u32)(value)


def write_plane_table(o, normals, planes):
    o.counted(normals, lambda n: o.f32(*n))
    o.counted(planes, lambda p: (o.u16(p[0]), o.f32(p[1])))


def write_hull(o, h, with_flag):
    """A hull record; the static-mesh flag is stored from version 12 on, and not in the vehicle block."""
    o.u32(h["pointStart"])
    o.u16(h["pointCount"])
    o.f32(*h["box"])
    o.u32(h["surfaceStart"])
    o.u16(h["surfaceCount"])
    o.u32(h["planeStart"], h["polyPlaneStart"], h["polyPointStart"], h["polyByteStart"])
    if with_flag:
        o.u8(1 if h["staticMesh"] else 0)


def write_level(o, level):
    v = level["version"]
    narrow = v < 13
    o.u32(v, level["detailNumber"], level["minPixelSize"])
    o.f32(*level["boundingBox"])
    o.f32(*level["boundingSphere"])
    o.u8(1 if level["alarmLit"] else 0)
    o.u32(level["storedCount"])
    write_plane_table(o, level["planeNormals"], level["planes"])
    o.counted(level["points"], lambda p: o.f32(*p))
    o.u32(len(level["pointFlags"]))
    o.u8(*level["pointFlags"])
    o.counted(level["texGens"], lambda t: o.f32(*t))

    def node(n):
        o.u16(n[0])
        (o.u32 if v >= 14 else o.u16)(n[1], n[2])
    o.counted(level["bspNodes"], node)
    o.counted(level["solidLeaves"], lambda leaf: (o.u32(leaf[0]), o.u16(leaf[1])))
    o.u8(1)
    o.u32(len(level["materials"]))
    for name in level["materials"]:
        o.string(name)
    o.counted(level["windings"], o.u32)
    o.counted(level["windingRanges"], lambda r: o.u32(*r))
    if v >= 12:
        o.counted(level["auxRecords"], lambda r: o.u32(*r))

    def zone(z):
        o.u16(z["portalStart"], z["portalCount"])
        o.u32(z["surfaceStart"])
        o.u16(z["surfaceCount"])
        if v >= 12:
            o.u32(z["staticMeshStart"], z["staticMeshCount"])
        o.u16(z["flags"])
    o.counted(level["zones"], zone)
    o.counted(level["zoneSurfaces"], o.u16)
    if v >= 12:
        o.counted(level["zoneStaticMeshes"], o.u32)
    o.counted(level["zonePortals"], o.u16)
    o.counted(level["portals"], lambda p: (o.u16(p[0], p[1]), o.u32(p[2]), o.u16(p[3], p[4])))

    normal_layout = level["layout"] == "normal"

    def surface(s):
        o.u32(s["windingStart"])
        o.narrow(narrow, s["windingCount"])
        o.u16(s["planeIndex"], s["textureIndex"])
        o.u32(s["texGenIndex"])
        o.u8(s["flags"])
        o.u32(s["fanBits"])
        o.u16(s["lmCode"])
        o.f32(s["lmDX"], s["lmDY"])
        o.u16(s["lightRefCount"])
        o.u32(s["lightRefStart"])
        for key in ("lmOffsetX", "lmOffsetY", "lmSizeX", "lmSizeY"):
            o.narrow(narrow, s[key])
        if normal_layout and (v == 0 or v == 5 or v >= 12):
            o.u8(1 if s["trailingFlag"] else 0)
        if v == 5:
            o.u32(s["v5Word"])
    o.counted(level["surfaces"], surface)
    if v == 5:
        o.counted(level["v5Aux"], lambda r: o.u32(*r))
        o.counted(level["v5Points"], lambda p: o.f32(*p))
        o.counted(level["v5Indices"], o.u16)
    for key in ("lightMapIndices", "alarmLightMapIndices"):
        o.counted(level[key], lambda i: o.narrow(narrow, i))
    o.counted(level["nullSurfaces"], lambda s: (o.u32(s["windingStart"]), o.u16(s["planeIndex"]), o.u8(s["flags"]),
                                                o.narrow(narrow, s["windingCount"])))
    directions = normal_layout and (v == 0 or v == 5 or v >= 12)

    def lightmap(m):
        o.raw(bytes.fromhex(m["png"]))
        if directions:
            o.raw(bytes.fromhex(m["dir"]))
        o.u8(1 if m["keep"] else 0)
    o.counted(level["lightMaps"], lightmap)
    o.counted(level["solidLeafSurfaceRefs"], o.u32)
    o.counted(level["lightAnims"], lambda a: (o.u32(a[0], a[1]), o.u16(a[2], a[3]), o.u32(a[4])))
    o.counted(level["lightAnimStates"], lambda s: (o.u8(s[0], s[1], s[2]), o.u32(s[3], s[4]), o.u16(s[5])))
    o.counted(level["lightAnimData"], lambda d: (o.u32(d[0], d[1]), o.u16(d[2])))
    o.u32(len(level["lightAnimBytes"]), level["lightAnimDropped"])
    o.u8(*level["lightAnimBytes"])
    o.u32(len(level["lightAnimNames"]))
    o.u8(*level["lightAnimNames"])

    def sub_object(item):
        o.u32(item["key"])
        if "body" in item:
            body = item["body"]
            o.u32(body[0], body[1])
            o.f32(body[2])
            o.u32(body[3], body[4])
            o.f32(*body[5:8])
    o.counted(level["subObjects"], sub_object)

    o.counted(level["hulls"], lambda h: write_hull(o, h, v >= 12))
    o.u32(len(level["hullEmitBytes"]))
    o.u8(*level["hullEmitBytes"])
    o.counted(level["hullPoints"], o.u32)
    o.counted(level["hullPlanes"], o.u16)
    o.counted(level["hullEmitOffsets"], o.u32)
    o.counted(level["hullSurfaceRefs"], o.u32)
    o.counted(level["polyListPlaneRefs"], o.u16)
    o.counted(level["polyListPointRefs"], o.u32)
    o.u32(len(level["polyListBytes"]))
    o.u8(*level["polyListBytes"])
    for b in level["hullBins"]:
        o.u32(*b)
    o.counted(level["hullBinIndices"], o.u16)
    o.u32(level["hullBinMode"])
    o.u8(*level["ambientColor"])
    o.u8(*level["alarmAmbientColor"])
    if v >= 10:
        o.counted(level["staticMeshes"], lambda m: write_static_mesh(o, m))
    if v >= 11:
        o.counted(level["normals"], lambda n: o.f32(*n))
        o.counted(level["normalFrames"], lambda f: o.s32(*f))
        o.counted(level["normalFrameRefs"], o.u32)
    trailer = level["trailer"]
    zeros = 3 if v < 10 else 2 if v < 11 else 0
    o.u32(*trailer["zeros"][:zeros])
    o.u32(trailer["marker"])
    if trailer["marker"] == 1:
        o.u32(trailer["value"], trailer["after"])


def write_static_mesh(o, m):
    def prim(p):
        o.u8(1 if p["alpha"] else 0)
        o.u32(p["extraA"], p["extraB"], p["materialIndex"], p["lightMapIndex"], p["start"], p["count"])
        o.f32(*p["lmTexGenS"])
        o.f32(*p["lmTexGenT"])
        o.u32(*p["lmOffset"])
        o.u32(*p["lmSize"])
    o.counted(m["primitives"], prim)
    o.counted(m["indices"], o.u16)
    o.counted(m["vertices"], lambda p: o.f32(*p))
    o.counted(m["normals"], lambda p: o.f32(*p))
    o.counted(m["texCoords"], lambda p: o.f32(*p))
    o.counted(m["lightMapCoords"], lambda p: o.f32(*p))
    o.u8(1 if m["materials"] is not None else 0)
    if m["materials"] is not None:
        o.raw(write_material_list(m["materials"], 25))
    o.u32(len(m["pictures"]))
    for p in m["pictures"]:
        o.u8(0 if p is None else 1)
        if p is not None:
            o.raw(bytes.fromhex(p))
    o.u8(1 if m["flagA"] else 0, 1 if m["flagB"] else 0)
    o.f32(*m["bounds"])
    o.f32(*m["transform"])
    o.f32(*m["scale"])


def write_properties(o, properties):
    o.counted(properties, lambda p: (o.string(p[0]), o.string(p[1])))


def write_mirror_body(o, body):
    o.u32(body[0], body[1])
    o.f32(body[2])
    o.u32(body[3], body[4])
    o.f32(*body[5:8])


def write_vehicle(o, vb):
    o.u32(vb["version"])
    if vb.get("onlyVersion"):
        return

    o.counted(vb["hulls"], lambda h: write_hull(o, h, False))
    o.u32(len(vb["emitBytes"]))
    o.u8(*vb["emitBytes"])
    o.counted(vb["hullPoints"], o.u32)
    o.counted(vb["hullPlanes"], o.u16)
    o.counted(vb["emitOffsets"], o.u32)
    o.counted(vb["surfaceRefs"], o.u32)
    o.counted(vb["polyPlaneRefs"], o.u16)
    o.counted(vb["polyPointRefs"], o.u32)
    o.u32(len(vb["polyBytes"]))
    o.u8(*vb["polyBytes"])
    o.counted(vb["nullSurfaces"], lambda s: (o.u32(s["windingStart"]), o.u16(s["planeIndex"]), o.u8(s["flags"]),
                                             o.u32(s["windingCount"])))
    o.counted(vb["points"], lambda p: o.f32(*p))
    o.counted(vb["planes"], lambda p: o.f32(*p))
    o.counted(vb["windings"], o.u32)
    o.counted(vb["windingRanges"], lambda r: o.u32(*r))


def write_resource(model, offsets=None):
    """The file; offsets (a dict) gets where each list's first record starts."""
    o = Out()
    offsets = {} if offsets is None else offsets

    def mark(key):
        offsets[key] = len(o.b) + 4
    o.u32(model.get("fileVersion", 44))
    o.u8(1 if model["preview"] else 0)
    if model["preview"]:
        o.raw(bytes.fromhex(model["preview"]))
    mark("levels")
    o.counted(model["levels"], lambda level: write_level(o, level))
    mark("parts")
    o.counted(model["parts"], lambda level: write_level(o, level))

    def trigger(t):
        o.string(t["name"])
        o.string(t["typeName"])
        write_properties(o, t["properties"])
        o.counted(t["volumePoints"], lambda p: o.f32(*p))
        o.counted(t["volumePlanes"], lambda p: o.f32(*p))
        o.counted(t["volumeEdges"], lambda e: o.u32(*e))
        o.f32(*t["offset"])
    mark("triggers")
    o.counted(model["triggers"], trigger)

    def child(c):
        o.string(c["name"])
        o.string(c["typeName"])
        o.u32(c["partIndex"])
        o.f32(*c["offset"])
        write_properties(o, c["properties"])
        o.counted(c["linkIds"], o.u32)
        o.counted(c["pathPoints"], lambda p: (o.f32(*p[:7]), o.u32(p[7], p[8])))
        o.u32(c["pathTime"])
    mark("children")
    o.counted(model["children"], child)

    def field(f):
        o.u32(f["version"])
        o.string(f["name"])
        o.counted(f["triggers"], o.string)
        o.f32(*f["box"])
        o.f32(*f["sphere"])
        write_plane_table(o, f["planeNormals"], f["planes"])
        o.counted(f["points"], lambda p: o.f32(*p))
        o.counted(f["bspNodes"], lambda n: o.u16(*n))
        o.counted(f["solidLeaves"], lambda leaf: (o.u32(leaf[0]), o.u16(leaf[1])))
        o.counted(f["windings"], o.u32)
        o.counted(f["surfaces"], lambda s: (o.u32(s[0]), o.u8(s[1]), o.u16(s[2]), o.u8(s[3]), o.u32(s[4])))
        o.counted(f["solidLeafSurfaceRefs"], o.u32)
        o.u8(*f["color"])
    mark("fields")
    o.counted(model["fields"], field)
    mark("specialNodes")
    o.counted(model["specialNodes"], lambda n: (o.string(n["name"]), o.f32(*n["position"])))
    o.u32(model["vehicleMarker"])
    if model["vehicleMarker"] == 1 and model["levels"]:
        offsets["vehicle"] = len(o.b)
        write_vehicle(o, model["vehicle"])
    o.u32(model["entityMarker"])
    if model["entityMarker"] == 2:
        mark("entities")
        o.counted(model["entities"], lambda e: (o.string(e["typeName"]), o.string(e["objectName"]),
                                                o.f32(*e["position"]), write_properties(o, e["properties"])))
        o.u32(model["entityTail"])
    return bytes(o.b)


# --- reading: what the engine must hold ----------------------------------------------------------------

class In:
    def __init__(self, data):
        self.d = data
        self.at = 0

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.d, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values

    def u8(self):
        return self.take("B")[0]

    def u16(self):
        return self.take("H")[0]

    def u32(self):
        return self.take("I")[0]

    def s32(self):
        return self.take("i")[0]

    def bits(self, n=1):
        return list(self.take("%dI" % n))

    def string(self):
        n = self.u8()
        text = self.d[self.at:self.at + n].decode("utf-8")
        self.at += n
        return text

    def narrow(self, narrow):
        return self.u8() if narrow else self.u32()

    def list(self, read):
        return [read() for _ in range(self.u32())]

    def picture(self):
        """A PNG read in place: its chunks up to IEND; decoded as PIL decodes it."""
        start = self.at
        assert self.d[start:start + 8] == b"\x89PNG\r\n\x1a\n"
        at = start + 8
        while True:
            length, kind = struct.unpack_from(">I4s", self.d, at)
            at += 12 + length
            if kind == b"IEND":
                break
        self.at = at
        image = Image.open(io.BytesIO(self.d[start:at]))
        if image.mode == "P":
            image = image.convert("RGBA" if "transparency" in image.info else "RGB")
        channels = {"RGB": 3, "RGBA": 4, "L": 1}[image.mode]
        return {"width": image.width, "height": image.height, "bytesPerPixel": channels, "pixels": image.tobytes().hex()}


def plane_table(r):
    normals = r.list(lambda: r.bits(3))
    planes = []
    for _ in range(r.u32()):
        n = r.u16()
        planes.append(normals[n] + r.bits(1))
    return planes


def lightmap_texgen(code, dx, dy):
    pair = code >> 13
    assert pair <= 5, "packed lightmap code"
    axes = [(0, 1), (0, 2), (1, 0), (1, 2), (2, 0), (2, 1)][pair]
    s = [0.0, 0.0, 0.0]
    t = [0.0, 0.0, 0.0]
    s[axes[0]] = 2.0 ** -((code >> 6) & 0x3F)
    t[axes[1]] = 2.0 ** -(code & 0x3F)
    return [bits(c) for c in s] + [dx] + [bits(c) for c in t] + [dy]


class SurfaceLayoutFails(Exception):
    pass


def read_surfaces(r, level, v, alternate):
    narrow = v < 13
    surfaces, texgens = [], []
    for _ in range(r.u32()):
        s = {}
        s["windingStart"] = r.u32()
        s["windingCount"] = r.narrow(narrow)
        s["planeIndex"] = r.u16()
        s["textureIndex"] = r.u16()
        s["texGenIndex"] = r.u32()
        if (s["windingStart"] >= len(level["windings"]) or s["windingStart"] + s["windingCount"] > len(level["windings"])
                or (s["planeIndex"] & 0x7FFF) >= len(level["planes"]) or s["textureIndex"] >= len(level["materials"])
                or s["texGenIndex"] >= len(level["texGens"])):
            raise SurfaceLayoutFails()
        s["flags"] = r.u8()
        s["fanBits"] = r.u32()
        code = r.u16()
        dx, dy = r.bits(2)
        if code >> 13 > 5:
            raise SurfaceLayoutFails()
        texgens.append(lightmap_texgen(code, dx, dy))
        s["lightRefCount"] = r.u16()
        s["lightRefStart"] = r.u32()
        for key in ("lmOffsetX", "lmOffsetY", "lmSizeX", "lmSizeY"):
            s[key] = r.narrow(narrow)
        s["trailingFlag"] = bool(r.u8()) if not alternate and (v == 0 or v == 5 or v >= 12) else False
        if v == 5:
            r.u32()
        surfaces.append(s)
    return surfaces, texgens


def read_hull(r, with_flag):
    h = {"pointStart": r.u32(), "pointCount": r.u16(), "box": r.bits(6), "surfaceStart": r.u32(),
         "surfaceCount": r.u16(), "planeStart": r.u32(), "polyPlaneStart": r.u32(), "polyPointStart": r.u32(),
         "polyByteStart": r.u32()}
    h["staticMesh"] = bool(r.u8()) if with_flag else False
    return h


def read_static_mesh(r):
    m = {}

    def prim():
        return {"alpha": bool(r.u8()), "extraA": r.u32(), "extraB": r.u32(), "materialIndex": r.u32(),
                "lightMapIndex": r.u32(), "start": r.u32(), "count": r.u32(), "lmTexGenS": r.bits(4),
                "lmTexGenT": r.bits(4), "lmOffset": [r.u32(), r.u32()], "lmSize": [r.u32(), r.u32()]}
    m["primitives"] = r.list(prim)
    m["indices"] = r.list(r.u16)
    m["vertices"] = r.list(lambda: r.bits(3))
    m["normals"] = r.list(lambda: r.bits(3))
    m["texCoords"] = r.list(lambda: r.bits(2))
    m["lightMapCoords"] = r.list(lambda: r.bits(2))
    if r.u8():
        ml, r.at = read_material_list(r.d, r.at, 25)
        m["materials"] = ml
    else:
        m["materials"] = None
    for _ in range(r.u32()):
        if r.u8():
            r.picture()
    m["flagA"], m["flagB"] = bool(r.u8()), bool(r.u8())
    r.bits(6)  # the stored bounds: replaced by the box around the vertices
    m["transform"] = r.bits(16)
    m["scale"] = r.bits(3)
    lo = [bits(3.4028235e38)] * 3
    hi = [bits(-3.4028235e38)] * 3
    if m["vertices"]:
        floats = [[f32_of(b) for b in v] for v in m["vertices"]]
        lo = [bits(min(v[a] for v in floats)) for a in range(3)]
        hi = [bits(max(v[a] for v in floats)) for a in range(3)]
    m["bounds"] = lo + hi
    return m


def f32_of(b):
    return struct.unpack("<f", struct.pack("<I", b))[0]


def read_level_at(data, at):
    """Reads a level from data at `at`; the surfaces of a version-0 level are read in the other layout
    when the first does not read."""
    try:
        return read_level(In(data), at, False)
    except SurfaceLayoutFails:
        return read_level(In(data), at, True)


def read_level(r, at, alternate):
    r.at = at
    level = {}
    v = level["version"] = r.u32()
    assert v <= 14, "level version"
    narrow = v < 13
    level["detailNumber"] = r.u32()
    level["minPixelSize"] = r.u32()
    level["boundingBox"] = r.bits(6)
    level["boundingSphere"] = r.bits(4)
    level["alarmLit"] = bool(r.u8())
    level["storedCount"] = r.u32()
    level["planes"] = plane_table(r)
    level["points"] = r.list(lambda: r.bits(3))
    level["pointFlags"] = list(r.d[r.at + 4:r.at + 4 + struct.unpack_from("<I", r.d, r.at)[0]])
    r.at += 4 + len(level["pointFlags"])
    level["texGens"] = r.list(lambda: r.bits(8))
    wide = v >= 14
    level["bspNodes"] = r.list(lambda: [r.u16()] + ([r.u32(), r.u32()] if wide else [r.u16(), r.u16()]))
    level["bspSolidLeaves"] = r.list(lambda: [r.u32(), r.u16()])
    assert r.u8() == 1
    level["materials"] = r.list(r.string)
    level["windings"] = r.list(r.u32)
    level["windingRanges"] = r.list(lambda: [r.u32(), r.u32()])
    level["auxRecords"] = r.list(lambda: [r.u32() for _ in range(4)]) if v >= 12 else []

    def zone():
        z = [r.u16(), r.u16(), r.u32(), r.u16()]
        z += [r.u32(), r.u32()] if v >= 12 else [0, 0]
        return z + [r.u16()]
    zones = r.list(zone)
    level["zoneSurfaces"] = r.list(r.u16)
    level["zoneStaticMeshes"] = r.list(r.u32) if v >= 12 else []
    level["zonePortals"] = r.list(r.u16)
    level["portals"] = r.list(lambda: [r.u16(), r.u16(), r.u32(), r.u16(), r.u16()])
    surfaces, texgens = read_surfaces(r, level, v, alternate)
    level["surfaces"] = surfaces
    level["lightMapTexGens"] = texgens
    if v == 5:
        aux = []
        for _ in range(r.u32()):
            words = [r.u32() for _ in range(6)]
            aux.append([words[0], words[1], words[4], words[5]])
        level["auxRecords"] = aux
        r.list(lambda: r.bits(3))
        r.list(r.u16)
    level["lightMapIndices"] = r.list(lambda: r.narrow(narrow))
    level["alarmLightMapIndices"] = r.list(lambda: r.narrow(narrow))
    level["nullSurfaces"] = r.list(lambda: [r.u32(), r.u16(), r.u8(), r.narrow(narrow)])
    directions = not alternate and (v == 0 or v == 5 or v >= 12)
    maps, keep = [], []
    for _ in range(r.u32()):
        maps.append(r.picture())
        if directions:
            r.picture()
        keep.append(bool(r.u8()))
    level["lightMaps"] = maps
    level["lightMapKeepFlags"] = keep
    level["solidLeafSurfaceRefs"] = r.list(r.u32)
    level["lightAnims"] = r.list(lambda: [r.u32(), r.u32(), r.u16(), r.u16(), r.u32()])
    level["unflaggedLightAnimCount"] = sum(1 for a in level["lightAnims"] if not a[3] & 1)
    level["lightAnimStates"] = r.list(lambda: [r.u8(), r.u8(), r.u8(), r.u32(), r.u32(), r.u16()])
    level["lightAnimData"] = r.list(lambda: [r.u32(), r.u32(), r.u16()])
    n = r.u32()
    r.u32()
    level["lightAnimBytes"] = list(r.d[r.at:r.at + n])
    r.at += n
    n = r.u32()
    level["lightAnimNames"] = list(r.d[r.at:r.at + n])
    r.at += n

    def sub_object():
        key = r.u32()
        if key != 1:
            return None
        return {"detailLevel": r.u32(), "zone": r.u32(), "alphaLevel": r.bits(1)[0], "surfaceCount": r.u32(),
                "surfaceStart": r.u32(), "centroid": r.bits(3)}
    level["subObjects"] = r.list(sub_object)
    level["hulls"] = r.list(lambda: read_hull(r, v >= 12))

    def raw_bytes():
        n = r.u32()
        out = list(r.d[r.at:r.at + n])
        r.at += n
        return out
    level["hullEmitBytes"] = raw_bytes()
    level["hullPoints"] = r.list(r.u32)
    level["hullPlanes"] = r.list(r.u16)
    level["hullEmitOffsets"] = r.list(r.u32)
    level["hullSurfaceRefs"] = r.list(r.u32)
    level["polyListPlaneRefs"] = r.list(r.u16)
    level["polyListPointRefs"] = r.list(r.u32)
    level["polyListBytes"] = raw_bytes()
    level["hullBins"] = [[r.u32(), r.u32()] for _ in range(256)]
    level["hullBinIndices"] = r.list(r.u16)
    level["hullBinMode"] = r.u32()
    level["ambientColor"] = [r.u8() for _ in range(4)]
    level["alarmAmbientColor"] = [r.u8() for _ in range(4)]
    level["staticMeshes"] = r.list(lambda: read_static_mesh(r)) if v >= 10 else []
    if v >= 11:
        level["normals"] = r.list(lambda: r.bits(3))
        level["normalFrames"] = r.list(lambda: [r.s32() for _ in range(3)])
        level["normalFrameRefs"] = r.list(r.u32)
    else:
        level["normals"], level["normalFrames"], level["normalFrameRefs"] = [], [], []
    zeros = 3 if v < 10 else 2 if v < 11 else 0
    assert all(r.u32() == 0 for _ in range(zeros)), "trailer"
    level["trailerValue"] = 0
    if r.u32() == 1:
        level["trailerValue"] = r.u32()
        assert r.u32() == 0, "trailer"
    derive(level, zones)
    level["vehicle"] = empty_vehicle()
    return level, r.at


def derive(level, zones):
    """The tables the engine builds after reading, from their definitions."""
    v = level["version"]
    leaf_bit, solid_bit, index_mask = (0x80000, 0x40000, 0xFFFF) if v >= 14 else (0x8000, 0x4000, 0x3FFF)
    nodes = level["bspNodes"]
    # Zone planes: each zone's surfaces' planes, ascending, each once.
    zone_planes = []
    out_zones = []
    for z in zones:
        listed = level["zoneSurfaces"][z[2]:z[2] + z[3]]
        own = sorted({level["surfaces"][s]["planeIndex"] & 0x7FFF for s in listed})
        out_zones.append({"portalStart": z[0], "portalCount": z[1], "surfaceStart": z[2], "surfaceCount": z[3],
                          "planeStart": len(zone_planes), "planeCount": len(own), "staticMeshStart": z[4],
                          "staticMeshCount": z[5], "flags": z[6], "index": len(out_zones)})
        zone_planes += own
    level["zones"] = out_zones
    level["zonePlanes"] = zone_planes

    def is_leaf(ref):
        return ref & leaf_bit

    def subtree_zone(ref):
        if is_leaf(ref):
            return -1 if ref & solid_bit else ref & index_mask
        a = subtree_zone(nodes[ref][1])
        b = subtree_zone(nodes[ref][2])
        return a if a == b and a is not None else None

    marks = [0] * len(nodes)

    def compute(node):
        z = subtree_zone(node)
        if z is not None:
            marks[node] = 0xFFFF if z == -1 else z | 0x8000
            return
        for child in (nodes[node][1], nodes[node][2]):
            if not is_leaf(child):
                compute(child)
    if nodes:
        compute(0)
    level["bspNodes"] = [n + [marks[i]] for i, n in enumerate(nodes)]
    surface_zones = [-1] * len(level["surfaces"])
    for i, z in enumerate(out_zones):
        for s in level["zoneSurfaces"][z["surfaceStart"]:z["surfaceStart"] + z["surfaceCount"]]:
            surface_zones[s] = i - 1
    level["surfaceZones"] = surface_zones


def empty_vehicle():
    return {key: [] for key in ("hulls", "emitBytes", "hullPoints", "hullPlanes", "emitOffsets", "surfaceRefs",
                                "polyPlaneRefs", "polyPointRefs", "polyBytes", "nullSurfaces", "points", "planes",
                                "windings", "windingRanges")}


def read_vehicle(r):
    version = r.u32()
    assert version <= 14
    vb = {"hulls": r.list(lambda: read_hull(r, False))}
    n = r.u32()
    vb["emitBytes"] = list(r.d[r.at:r.at + n])
    r.at += n
    vb["hullPoints"] = r.list(r.u32)
    vb["hullPlanes"] = r.list(r.u16)
    vb["emitOffsets"] = r.list(r.u32)
    vb["surfaceRefs"] = r.list(r.u32)
    vb["polyPlaneRefs"] = r.list(r.u16)
    vb["polyPointRefs"] = r.list(r.u32)
    n = r.u32()
    vb["polyBytes"] = list(r.d[r.at:r.at + n])
    r.at += n
    vb["nullSurfaces"] = r.list(lambda: [r.u32(), r.u16(), r.u8(), r.u32()])
    vb["points"] = r.list(lambda: r.bits(3))
    vb["planes"] = r.list(lambda: r.bits(4))
    vb["windings"] = r.list(r.u32)
    vb["windingRanges"] = r.list(lambda: [r.u32(), r.u32()])
    return vb


def read_resource(data):
    r = In(data)
    assert r.u32() == 44, "resource version"
    if r.u8():
        r.picture()
    out = {}
    for key in ("levels", "parts"):
        levels = []
        for _ in range(r.u32()):
            level, r.at = read_level_at(data, r.at)
            levels.append(level)
        out[key] = levels

    def properties():
        return r.list(lambda: [r.string(), r.string()])

    def trigger():
        return {"name": r.string(), "typeName": r.string(), "properties": properties(),
                "volumePoints": r.list(lambda: r.bits(3)), "volumePlanes": r.list(lambda: r.bits(4)),
                "volumeEdges": r.list(lambda: [r.u32() for _ in range(4)]), "offset": r.bits(3)}
    out["triggers"] = r.list(trigger)

    def child():
        return {"name": r.string(), "typeName": r.string(), "partIndex": r.u32(), "offset": r.bits(3),
                "properties": properties(), "linkIds": r.list(r.u32),
                "pathPoints": r.list(lambda: r.bits(7) + [r.u32(), r.u32()]), "pathTime": r.u32()}
    out["children"] = r.list(child)

    def field():
        assert r.u32() == 0, "force field version"
        return {"name": r.string(), "triggers": r.list(r.string), "box": r.bits(6), "sphere": r.bits(4),
                "planes": plane_table(r), "points": r.list(lambda: r.bits(3)),
                "bspNodes": r.list(lambda: [r.u16(), r.u16(), r.u16()]), "solidLeaves": r.list(lambda: [r.u32(), r.u16()]),
                "windings": r.list(r.u32), "surfaces": r.list(lambda: [r.u32(), r.u8(), r.u16(), r.u8(), r.u32()]),
                "solidLeafSurfaceRefs": r.list(r.u32), "color": [r.u8() for _ in range(4)]}
    out["fields"] = r.list(field)
    out["specialNodes"] = r.list(lambda: {"name": r.string(), "position": r.bits(3)})
    if r.u32() == 1 and out["levels"]:
        out["levels"][0]["vehicle"] = read_vehicle(r)
    out["entities"] = []
    if r.u32() == 2:
        out["entities"] = r.list(lambda: {"typeName": r.string(), "objectName": r.string(), "position": r.bits(3),
                                          "properties": properties()})
        r.u32()
    out["bytesLeft"] = len(data) - r.at
    return out


def differences(expected, actual, path=""):
    if isinstance(expected, dict) and isinstance(actual, dict):
        out = []
        for key in sorted(set(expected) | set(actual)):
            if key not in actual:
                out.append("%s.%s: read %r, the engine has nothing" % (path, key, expected[key]))
            elif key not in expected:
                out.append("%s.%s missing from the engine" % (path, key))
            else:
                out += differences(expected[key], actual[key], "%s.%s" % (path, key))
        return out
    if isinstance(expected, list) and isinstance(actual, list):
        if len(expected) != len(actual):
            return ["%s: the engine has %d entries, read %d" % (path, len(expected), len(actual))]
        out = []
        for i, (e, a) in enumerate(zip(expected, actual)):
            out += differences(e, a, "%s[%d]" % (path, i))
        return out
    return [] if expected == actual else ["%s: the engine has %r, read %r" % (path, expected, actual)]


def main():
    command = sys.argv[1]
    if command == "building":
        version = int(sys.argv[2])
        model = resource_model(version, sys.argv[3] if len(sys.argv) > 3 else "normal")
        tweak(model, sys.argv[4] if len(sys.argv) > 4 else "{}")
        sys.stdout.buffer.write(write_resource(model))
    elif command == "corridor":
        model = resource_model(14, "normal")
        model["levels"] = [level_model(14, "normal", int(sys.argv[2]), 1, 0, False)]
        model["parts"] = []
        sys.stdout.buffer.write(write_resource(model))
    elif command == "small":
        model = small_model(int(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else "normal")
        sys.stdout.buffer.write(write_resource(model))
    elif command == "offsets":
        offsets = {}
        write_resource(resource_model(int(sys.argv[2]), "normal"), offsets)
        print(json.dumps(offsets, sort_keys=True))
    elif command == "read":
        print(json.dumps(read_resource(sys.stdin.buffer.read()), sort_keys=True))
    elif command == "compare":
        with open(sys.argv[2]) as f:
            engine = json.load(f)
        read = read_resource(sys.stdin.buffer.read())
        diffs = differences(engine, read)
        print("same" if not diffs else "\n".join(diffs[:40]))
    elif command == "mesh-bytes":
        o = Out()
        write_static_mesh(o, json.load(sys.stdin))
        sys.stdout.buffer.write(bytes(o.b))
    elif command == "static-mesh":
        print(json.dumps(static_mesh_model(int(sys.argv[2]))))
    elif command == "mirror-body":
        o = Out()
        write_mirror_body(o, json.load(sys.stdin))
        print(bytes(o.b).hex())
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
