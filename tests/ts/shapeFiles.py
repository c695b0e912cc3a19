#!/usr/bin/python3
"""Shape files (".dts"), sequence files (".dsq") and shape material lists, written and read independently
of the engine, straight from their byte layouts.

  shapeFiles.py fixture-shape NAME VERSION [TWEAKS]
                                               writes a built-in shape (see SHAPES) in that file version;
                                               TWEAKS, a JSON object, sets fields by path first
                                               ({"meshes.0.shareIndex": 0})
  shapeFiles.py fixture-dsq NAME VERSION [WORD [TWEAKS]]
                                               writes a built-in sequence file (see SEQUENCE_FILES), with
                                               another version word when WORD is not "-", and TWEAKS
                                               applied as for shapes
  shapeFiles.py box-shape DESCRIPTION         writes a current-version shape of boxes from a JSON description
                                               (see box_shape; "-" reads it from standard input): game
                                               objects' test shapes
  shapeFiles.py material-list VERSION          writes the material list given as JSON on standard input
  shapeFiles.py read-shape                     reads a current-version shape file from standard input and
                                               prints it as JSON (floats as their 32-bit patterns)
  shapeFiles.py compare-shape EXPECTED         reads a shape file from standard input and prints "same" when
                                               it holds what the JSON file EXPECTED describes, else the
                                               differences
  shapeFiles.py read-material-list VERSION     reads a material list from standard input, prints JSON
  shapeFiles.py shape-fields PATH...           reads a shape file from standard input and prints, a line
                                               each, the fields at the paths ("meshes.0.radius") as JSON
  shapeFiles.py check-shape                    reads a shape file from standard input and prints "ok" when
                                               its indices are consistent (see check_shape), else the
                                               problems, a line each
  shapeFiles.py compare-two [nodes]            reads two shape files from standard input (each after its
                                               32-bit length) and prints "same" when they hold the same, or
                                               with "nodes" when the nodes of equal names have the same
                                               default transforms, else the differences

Floats that the reader reports are integers: the bits of the 32-bit float, so that values compare exactly.
"""
import json
import math
import struct
import sys

CURRENT = 26


def bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def flt(b):
    return struct.unpack("<f", struct.pack("<I", b))[0]


def set_words(members):
    words = [0] * 64
    for m in members:
        words[m // 32] |= 1 << (m % 32)
    used = 0
    for i, w in enumerate(words):
        if w:
            used = i + 1
    return words[:used]


def set_bytes(members):
    words = set_words(members)
    return struct.pack("<II", 0, len(words)) + b"".join(struct.pack("<I", w) for w in words)


# --- writing --------------------------------------------------------------------------------------------

class Streams:
    """The three streams of a packed shape buffer and their shared checkpoint counter."""

    def __init__(self):
        self.w = bytearray()
        self.h = bytearray()
        self.b = bytearray()
        self.count16 = 0
        self.checkpoints = 0

    def u32(self, *values):
        for v in values:
            self.w += struct.pack("<I", v & 0xFFFFFFFF)

    def s32(self, *values):
        for v in values:
            self.w += struct.pack("<i", v)

    def f32(self, *values):
        for v in values:
            self.w += struct.pack("<f", v)

    def u16(self, *values):
        for v in values:
            self.h += struct.pack("<H", v & 0xFFFF)
            self.count16 += 1

    def s16(self, *values):
        for v in values:
            self.h += struct.pack("<h", v)
            self.count16 += 1

    def u8(self, *values):
        for v in values:
            self.b.append(v & 0xFF)

    def checkpoint(self):
        self.u32(self.checkpoints)
        self.u16(self.checkpoints)
        self.u8(self.checkpoints)
        self.checkpoints += 1

    def packed(self):
        h = bytes(self.h) + b"\0" * (len(self.h) % 4)
        b = bytes(self.b) + b"\0" * ((4 - len(self.b) % 4) % 4)
        start16 = len(self.w) // 4
        start8 = start16 + len(h) // 4
        body = bytes(self.w) + h + b
        return len(body) // 4, start16, start8, body


def write_sequence(seq, version, with_name):
    out = bytearray()
    if with_name:
        out += struct.pack("<i", seq["nameIndex"])
    if version >= 22:
        out += struct.pack("<I", seq.get("flags", 0))
    out += struct.pack("<if", seq["keyframeCount"], seq.get("duration", 1.0))
    if version < 22:
        flags = seq.get("flags", 0)
        out += bytes([1 if flags & 0x8 else 0, 1 if flags & 0x10 else 0, 1 if flags & 0x20 else 0])
    out += struct.pack("<iii", seq.get("priority", 0), seq.get("firstGroundFrame", 0), seq.get("groundFrameCount", 0))
    if version >= 22:
        out += struct.pack("<iii", seq.get("firstRotation", 0), seq.get("firstTranslation", 0), seq.get("firstScale", 0))
    else:
        out += struct.pack("<i", seq.get("firstRotation", 0))
    out += struct.pack("<iiii", seq.get("firstObjectState", 0), seq.get("firstDecalState", 0),
                       seq.get("firstTrigger", 0), seq.get("triggerCount", 0))
    out += struct.pack("<f", seq.get("sourceStart", 0.0))
    out += set_bytes(seq.get("rotationNodes", []))
    if version >= 22:
        out += set_bytes(seq.get("translationNodes", [])) + set_bytes(seq.get("scaleNodes", []))
    for key in ("decalObjects", "animatedIfls", "visibilityObjects", "frameObjects", "materialFrameObjects"):
        out += set_bytes(seq.get(key, []))
    return bytes(out)


def write_material_list(ml, version):
    names = ml.get("names", [])
    n = len(names)
    out = bytearray(struct.pack("<BI", 1, n))
    for name in names:
        data = name.encode("utf-8")
        out += struct.pack("<B", len(data)) + data

    def column(key, fmt, default):
        values = ml.get(key, [default(i) for i in range(n)])
        return b"".join(struct.pack(fmt, v) for v in values)

    out += column("flags", "<I", lambda i: 0)
    out += column("a", "<i", lambda i: i)
    out += column("b", "<i", lambda i: -1)
    out += column("c", "<i", lambda i: -1)
    if version == 25:
        out += column("skipped", "<I", lambda i: 0xDEAD0000 + i)
    out += column("factorsA", "<f", lambda i: 1.0)
    if version > 20:
        out += column("factorsB", "<f", lambda i: 1.0)
    return bytes(out)


def write_rigid(s, m, version):
    shared = m.get("shareIndex", -1) >= 0
    s.checkpoint()
    s.s32(m.get("frameCount", 1), m.get("materialFrameCount", 1), m.get("shareIndex", -1))
    s.f32(*m.get("bounds", [0, 0, 0, 1, 1, 1]))
    s.f32(*m.get("center", [0.5, 0.5, 0.5]))
    s.s32(m.get("radius", 1))
    positions = m.get("positions", [])
    n = m.get("n", len(positions))
    s.u32(n)
    if not shared:
        for p in positions:
            s.f32(*p)
    uvs = m.get("texCoords", [])
    s.u32(m.get("t", len(uvs)))
    if not shared:
        for uv in uvs:
            s.f32(*uv)
    if version >= 26:
        uv2 = m.get("texCoords2", [])
        s.u32(len(uv2))
        if not shared:
            for uv in uv2:
                s.f32(*uv)
        colors = m.get("colors", [])
        s.u32(len(colors))
        if not shared:
            for c in colors:
                s.w += bytes(c)
    if not shared:
        normals = m.get("normals", [[0, 0, 1]] * n)
        for nrm in normals:
            s.f32(*nrm)
        if version >= 22:
            s.u8(*([7] * n))
    prims = m.get("primitives", [])
    s.u32(len(prims))
    if version >= 26:
        for start, count, material in prims:
            s.s32(start, count)
            s.u32(material)
    else:
        for start, count, material in prims:
            s.u16(start, count)
        for start, count, material in prims:
            s.u32(material)
    indices = m.get("indices", [])
    s.u32(len(indices))
    if version >= 26:
        s.u32(*indices)
    else:
        s.u16(*indices)
    legacy = m.get("legacy", [])
    s.u32(len(legacy))
    s.u16(*legacy)
    s.s32(m.get("verticesPerFrame", n))
    s.u32(m.get("flags", 0))
    s.checkpoint()


def write_skin(s, m, version):
    shared = m.get("shareIndex", -1) >= 0
    initial = m.get("initialPositions", [])
    s.u32(len(initial))
    if not shared:
        for p in initial:
            s.f32(*p)
        for nrm in m.get("initialNormals", [[0, 0, 1]] * len(initial)):
            s.f32(*nrm)
        if version >= 22:
            s.u8(*([9] * len(initial)))
    offsets = m.get("boneOffsets", [])
    s.u32(len(offsets))
    if not shared:
        for matrix in offsets:
            s.f32(*matrix)
    vi = m.get("vertexIndices", [])
    s.u32(len(vi))
    if not shared:
        s.s32(*vi)
        s.s32(*m.get("boneIndices", []))
        s.f32(*m.get("weights", []))
    nodes = m.get("boneNodes", [])
    s.u32(len(nodes))
    if not shared:
        s.s32(*nodes)
    s.checkpoint()


def write_sorted(s, m):
    records = m.get("sortRecords", [])
    s.u32(len(records))
    for r in records:
        s.u32(*r)
    for lst in m.get("sortLists", [[], [], [], []]):
        s.u32(len(lst))
        s.s32(*lst)
    s.u32(m.get("sortFlag", 0))
    s.checkpoint()


def write_decal(s, m, version):
    if version < 20:
        s.checkpoint()
        s.u32(*([0] * 15))
    prims = m.get("primitives", [[0, 3, 0]])
    s.u32(len(prims))
    for start, count, material in prims:
        s.u16(start, count)
        s.u32(material)
    indices = m.get("indices", [0, 1, 2])
    s.u32(len(indices))
    s.u16(*indices)
    if version < 20:
        s.u32(0, 0, 0)
        s.checkpoint()
    starts = m.get("startPrimitives", [0, 1])
    s.u32(len(starts))
    s.u32(*starts)
    s.u32(*([0x11] * (4 * len(starts))))
    s.u32(*([0x22] * (4 * len(starts))))
    s.u32(m.get("material", 0))
    s.checkpoint()


def write_mesh(s, m, version, with_type=True):
    t = m["type"]
    if with_type:
        s.u32(t)
    if t not in (0, 1, 2, 3):
        return
    if t == 2:
        write_decal(s, m, version)
        return
    write_rigid(s, m, version)
    if t == 1:
        write_skin(s, m, version)
    elif t == 3:
        write_sorted(s, m)


def pack_billboard(equator, polar, angle_units, level, dimension, poles):
    return (equator & 0x7F) | (polar & 0x3F) << 7 | (angle_units & 0x3F) << 13 | (level & 0xF) << 19 | \
        (dimension & 0xFF) << 23 | (poles & 1) << 31


def write_shape(fixture, version):
    s = Streams()
    nodes, objects = fixture.get("nodes", []), fixture.get("objects", [])
    sub = fixture.get("subshapes", [])
    rotations, translations = fixture.get("animRotations", []), fixture.get("animTranslations", [])
    details, meshes, names = fixture.get("details", []), fixture.get("meshes", []), fixture.get("names", [])
    ground_t, ground_r = fixture.get("groundTranslations", []), fixture.get("groundRotations", [])
    skins = fixture.get("skins", [])

    s.u32(len(nodes), len(objects), fixture.get("decals", 0), len(sub), len(fixture.get("ifls", [])))
    if version < 22:
        assert len(rotations) == len(translations)
        s.u32(len(nodes) + len(rotations))
    else:
        s.u32(len(rotations), len(translations), len(fixture.get("uniformScales", [])),
              len(fixture.get("alignedScales", [])), len(fixture.get("arbitraryFactors", [])))
    if version >= 24:
        s.u32(len(ground_t))
    s.u32(len(fixture.get("objectStates", [])), fixture.get("decalStates", 0), len(fixture.get("triggers", [])),
          len(details), len(meshes))
    if version < 23:
        s.u32(len(skins))
    s.u32(len(names))
    s.s32(fixture.get("smallestVisibleSize", 0), fixture.get("smallestVisibleDetail", 0))
    s.checkpoint()
    s.f32(fixture.get("radius", 1.0), fixture.get("secondaryRadius", 1.0), *fixture.get("center", [0, 0, 0]))
    s.f32(*fixture.get("bounds", [-1, -1, -1, 1, 1, 1]))
    s.checkpoint()
    for node in nodes:
        s.s32(*node)
    s.checkpoint()
    for obj in objects:
        s.s32(*obj)
    s.checkpoint()
    s.u32(*([0xDEC] * (5 * fixture.get("decals", 0))))
    s.checkpoint()
    for ifl in fixture.get("ifls", []):
        s.s32(*ifl)
    s.checkpoint()
    s.s32(*[x[0] for x in sub])
    s.s32(*[x[1] for x in sub])
    s.s32(*([0] * len(sub)))
    s.checkpoint()
    s.s32(*[x[2] for x in sub])
    s.s32(*[x[3] for x in sub])
    s.s32(*([0] * len(sub)))
    s.checkpoint()
    for q in fixture.get("defaultRotations", [[0, 0, 0, 32767]] * len(nodes)):
        s.s16(*q)
    for t in fixture.get("defaultTranslations", [[0, 0, 0]] * len(nodes)):
        s.f32(*t)
    for t in translations:
        s.f32(*t)
    for q in rotations:
        s.s16(*q)
    s.checkpoint()
    if version >= 22:
        s.f32(*fixture.get("uniformScales", []))
        for v in fixture.get("alignedScales", []):
            s.f32(*v)
        for v in fixture.get("arbitraryFactors", []):
            s.f32(*v)
        for q in fixture.get("arbitraryRotations", []):
            s.s16(*q)
        s.checkpoint()
    if version >= 24:
        for t in ground_t:
            s.f32(*t)
        for q in ground_r:
            s.s16(*q)
        s.checkpoint()
    for vis, frame, mat in fixture.get("objectStates", []):
        s.f32(vis)
        s.s32(frame, mat)
    s.checkpoint()
    s.u32(*([0x5747] * fixture.get("decalStates", 0)))
    s.checkpoint()
    for state, pos in fixture.get("triggers", []):
        s.u32(state)
        s.f32(pos)
    s.checkpoint()
    for d in details:
        # name, subshape, objectDetail, size, meanError, peakError, polygonCount, then the imposter words
        s.s32(d[0], d[1], d[2])
        s.f32(d[3], d[4], d[5])
        s.s32(d[6])
        if version >= 26:
            s.s32(d[7], d[8], d[9], d[10])
            s.f32(d[11])
            s.s32(d[12])
    s.checkpoint()
    for m in meshes:
        write_mesh(s, m, version)
    s.checkpoint()
    for name in names:
        s.u8(*name.encode("utf-8"))
        s.u8(0)
    s.checkpoint()
    if version < 23:
        s.s32(*fixture.get("detailFirstSkin", []))
        s.s32(*fixture.get("detailSkinCount", []))
        s.checkpoint()
        for m in skins:
            write_mesh(s, dict(m, type=1), version, with_type=False)
        s.checkpoint()

    size, start16, start8, body = s.packed()
    word = (version & 0xFF) | (fixture.get("ignoredBits", 0) & 0xFF) << 8 | (fixture.get("exporter", 0) & 0xFFFF) << 16
    out = bytearray(struct.pack("<IIII", word, size, start16, start8)) + body
    out += struct.pack("<I", len(fixture.get("sequences", [])))
    for seq in fixture.get("sequences", []):
        out += write_sequence(seq, version, True)
    out += write_material_list(fixture.get("materials", {}), version)
    return bytes(out)


def write_dsq(fixture, version):
    out = bytearray(struct.pack("<I", fixture.get("versionWord", version)))

    def name(text):
        data = text.encode("utf-8")
        return struct.pack("<I", len(data)) + data

    out += struct.pack("<I", len(fixture["nodes"]))
    for n in fixture["nodes"]:
        out += name(n)
    out += struct.pack("<II", 0, 0)
    if version >= 22:
        for key, fmt in (("rotations", "<hhhh"), ("translations", "<fff"), ("uniformScales", "<f"),
                         ("alignedScales", "<fff")):
            values = fixture.get(key, [])
            out += struct.pack("<I", len(values))
            for v in values:
                out += struct.pack(fmt, *(v if isinstance(v, list) else [v]))
        arb_r, arb_f = fixture.get("arbitraryRotations", []), fixture.get("arbitraryFactors", [])
        out += struct.pack("<I", len(arb_r))
        out += b"".join(struct.pack("<hhhh", *q) for q in arb_r) + b"".join(struct.pack("<fff", *f) for f in arb_f)
        gt, gr = fixture.get("groundTranslations", []), fixture.get("groundRotations", [])
        out += struct.pack("<I", len(gt))
        out += b"".join(struct.pack("<fff", *t) for t in gt) + b"".join(struct.pack("<hhhh", *q) for q in gr)
    else:
        pairs = list(zip(fixture["rotations"], fixture["translations"]))
        out += struct.pack("<I", len(pairs))
        for q, t in pairs:
            out += struct.pack("<hhhh", *q) + struct.pack("<fff", *t)
    out += struct.pack("<II", 0, len(fixture["sequences"]))
    for seq in fixture["sequences"]:
        out += name(seq["name"]) + write_sequence(seq, version, False)
    triggers = fixture.get("triggers", [])
    out += struct.pack("<I", len(triggers))
    for state, pos in triggers:
        out += struct.pack("<If", state, pos)
    return bytes(out)


# --- reading ----------------------------------------------------------------------------------------------

class Reader:
    """The three streams of a current-version packed buffer, each read within its own words."""

    def __init__(self, body, start16, start8):
        self.body = body
        self.w, self.w_end = 0, start16 * 4
        self.h, self.h_end = start16 * 4, start8 * 4
        self.b, self.b_end = start8 * 4, len(body)
        self.checkpoints = []

    def u32(self, n=None):
        count = 1 if n is None else n
        assert self.w + 4 * count <= self.w_end, "32-bit stream overrun"
        values = list(struct.unpack_from("<%dI" % count, self.body, self.w))
        self.w += 4 * count
        return values[0] if n is None else values

    def s32(self, n=None):
        values = [v - (1 << 32) if v & 0x80000000 else v for v in self.u32(1 if n is None else n)]
        return values[0] if n is None else values

    def s16(self, n):
        assert self.h + 2 * n <= self.h_end, "16-bit stream overrun"
        values = list(struct.unpack_from("<%dh" % n, self.body, self.h))
        self.h += 2 * n
        return values

    def u8(self, n):
        assert self.b + n <= self.b_end, "8-bit stream overrun"
        values = list(self.body[self.b:self.b + n])
        self.b += n
        return values

    def checkpoint(self):
        w = self.u32()
        h = struct.unpack_from("<H", self.body, self.h)[0]
        self.h += 2
        b = self.body[self.b]
        self.b += 1
        self.checkpoints.append((w, h, b))

    def groups(self, n, size, reader=None):
        flat = (reader or self.u32)(n * size)
        return [flat[i * size:(i + 1) * size] for i in range(n)]


def read_set(data, at):
    reserved, count = struct.unpack_from("<II", data, at)
    words = list(struct.unpack_from("<%dI" % count, data, at + 8))
    members = [32 * w + b for w, word in enumerate(words) for b in range(32) if word >> b & 1]
    minimal = count == 0 or words[-1] != 0
    return members, at + 8 + 4 * count, minimal and reserved == 0


SEQUENCE_INTS = ("flags", "keyframeCount", "duration", "priority", "firstGroundFrame", "groundFrameCount",
                 "firstRotation", "firstTranslation", "firstScale", "firstObjectState", "firstDecalState",
                 "firstTrigger", "triggerCount", "sourceStart")
SEQUENCE_SETS = ("rotationNodes", "translationNodes", "scaleNodes", "decalObjects", "animatedIfls",
                 "visibilityObjects", "frameObjects", "materialFrameObjects")


def read_sequence(data, at):
    values = struct.unpack_from("<iIiIiiiiiiiiiiI", data, at)
    seq = {"nameIndex": values[0]}
    seq.update(dict(zip(SEQUENCE_INTS, values[1:])))
    at += 60
    minimal = True
    for key in SEQUENCE_SETS:
        seq[key], at, ok = read_set(data, at)
        minimal = minimal and ok
    return seq, at, minimal


def read_material_list(data, at, version):
    assert data[at] == 1, "material list form"
    n = struct.unpack_from("<I", data, at + 1)[0]
    at += 5
    names = []
    for _ in range(n):
        length = data[at]
        names.append(data[at + 1:at + 1 + length].decode("utf-8"))
        at += 1 + length

    def column(fmt):
        nonlocal at
        values = list(struct.unpack_from("<%d%s" % (n, fmt), data, at))
        at += 4 * n
        return values

    ml = {"names": names, "flags": column("I"), "a": column("i"), "b": column("i"), "c": column("i")}
    if version == 25:
        column("I")
    ml["factorsA"] = column("I")
    ml["factorsB"] = column("I") if version > 20 else [bits(1.0)] * n
    return ml, at


def read_mesh(r, meshes, index):
    t = r.u32()
    if t == 4:
        return None
    assert t in (0, 1, 3), "mesh type %d" % t
    r.checkpoint()
    m = {"type": t}
    m["frameCount"], m["materialFrameCount"], m["shareIndex"] = r.s32(3)
    m["bounds"], m["center"] = r.u32(6), r.u32(3)
    m["radius"] = r.s32()
    share = m["shareIndex"]
    source = meshes[share] if share >= 0 else None
    assert share < index and (share < 0 or source is not None), "share index %d of mesh %d" % (share, index)

    def column(count, size, key, source_key=None):
        if source is not None:
            return [list(x) for x in source[source_key or key][:count]]
        return r.groups(count, size)

    n = r.u32()
    positions_key = "initialPositions" if source is not None and source["type"] == 1 else "positions"
    normals_key = "initialNormals" if source is not None and source["type"] == 1 else "normals"
    m["positions"] = column(n, 3, "positions", positions_key)
    m["texCoords"] = column(r.u32(), 2, "texCoords")
    t2, c = r.u32(), None
    m["texCoords2"] = r.groups(t2, 2) if source is None else []
    c = r.u32()
    m["colors"] = [list(struct.pack("<I", x)) for x in r.u32(c)] if source is None else []
    m["normals"] = column(n, 3, "normals", normals_key)
    if source is None:
        m["encodedNormals"] = r.u8(n)
    p = r.u32()
    m["primitives"] = r.groups(p, 3)
    m["indices"] = r.u32(r.u32())
    legacy = r.u32()
    assert legacy == 0, "legacy count written"
    m["verticesPerFrame"] = r.s32()
    m["flags"] = r.u32()
    r.checkpoint()
    if t == 1:
        k = r.u32()
        if source is None:
            m["initialPositions"] = r.groups(k, 3)
            m["initialNormals"] = r.groups(k, 3)
            m["initialEncodedNormals"] = r.u8(k)
        else:
            m["initialPositions"] = [list(x) for x in source[positions_key][:k]]
            m["initialNormals"] = [list(x) for x in source[normals_key][:k]]
        b = r.u32()
        m["boneOffsets"] = r.groups(b, 16) if source is None else source["boneOffsets"][:b]
        k = r.u32()
        if source is None:
            m["vertexIndices"], m["boneIndices"], m["weights"] = r.s32(k), r.s32(k), r.u32(k)
        else:
            for key in ("vertexIndices", "boneIndices", "weights"):
                m[key] = source[key][:k]
        j = r.u32()
        m["boneNodes"] = r.s32(j) if source is None else source["boneNodes"][:j]
        r.checkpoint()
    elif t == 3:
        m["sortRecords"] = r.groups(r.u32(), 8)
        m["sortLists"] = [r.s32(r.u32()) for _ in range(4)]
        m["sortFlag"] = r.u32()
        r.checkpoint()
    return m


def read_shape(data):
    word, size, start16, start8 = struct.unpack_from("<IIII", data, 0)
    version = word & 0xFF
    assert version == CURRENT, "version %d" % version
    body = data[16:16 + 4 * size]
    r = Reader(body, start16, start8)
    shape = {"version": version, "exporter": struct.unpack("<h", struct.pack("<H", word >> 16))[0]}
    counts = r.u32(17)
    (nodes, objects, decals, subshapes, ifls, rots, trans, uniform, aligned, arbitrary, ground, states, decal_states,
     triggers, details, meshes, names) = counts
    assert decals == 0 and decal_states == 0, "legacy decals written"
    shape["smallestVisibleSize"], shape["smallestVisibleDetail"] = r.s32(2)
    r.checkpoint()
    shape["radius"], shape["secondaryRadius"] = r.u32(2)
    shape["center"], shape["bounds"] = r.u32(3), r.u32(6)
    r.checkpoint()
    shape["nodes"] = r.groups(nodes, 5, r.s32)
    r.checkpoint()
    shape["objects"] = r.groups(objects, 6, r.s32)
    r.checkpoint()
    r.checkpoint()
    shape["ifls"] = r.groups(ifls, 5, r.s32)
    r.checkpoint()
    shape["subshapeNodeStart"], shape["subshapeObjectStart"] = r.s32(subshapes), r.s32(subshapes)
    assert r.s32(subshapes) == [0] * subshapes
    r.checkpoint()
    shape["subshapeNodeCount"], shape["subshapeObjectCount"] = r.s32(subshapes), r.s32(subshapes)
    assert r.s32(subshapes) == [0] * subshapes
    r.checkpoint()
    shape["defaultRotations"] = r.groups(nodes, 4, r.s16)
    shape["defaultTranslations"] = r.groups(nodes, 3)
    shape["animTranslations"] = r.groups(trans, 3)
    shape["animRotations"] = r.groups(rots, 4, r.s16)
    r.checkpoint()
    shape["animUniformScales"] = r.u32(uniform)
    shape["animAlignedScales"] = r.groups(aligned, 3)
    shape["animArbitraryScaleFactors"] = r.groups(arbitrary, 3)
    shape["animArbitraryScaleRotations"] = r.groups(arbitrary, 4, r.s16)
    r.checkpoint()
    shape["groundTranslations"] = r.groups(ground, 3)
    shape["groundRotations"] = r.groups(ground, 4, r.s16)
    r.checkpoint()
    shape["objectStates"] = [[v[0], *[x - (1 << 32) if x & 0x80000000 else x for x in v[1:]]]
                             for v in r.groups(states, 3)]
    r.checkpoint()
    r.checkpoint()
    shape["triggers"] = r.groups(triggers, 2)
    r.checkpoint()
    shape["details"] = [[x - (1 << 32) if x & 0x80000000 and i not in (3, 4, 5, 11) else x for i, x in enumerate(d)]
                        for d in r.groups(details, 13)]
    r.checkpoint()
    shape["meshes"] = []
    for i in range(meshes):
        shape["meshes"].append(read_mesh(r, shape["meshes"], i))
    r.checkpoint()
    shape["names"] = []
    for _ in range(names):
        end = body.index(b"\0", r.b, r.b_end)
        shape["names"].append(body[r.b:end].decode("utf-8"))
        r.b = end + 1
    r.checkpoint()

    at = 16 + 4 * size
    count = struct.unpack_from("<I", data, at)[0]
    at += 4
    shape["sequences"], minimal = [], True
    for _ in range(count):
        seq, at, ok = read_sequence(data, at)
        shape["sequences"].append(seq)
        minimal = minimal and ok
    shape["materials"], at = read_material_list(data, at, version)

    used16 = (r.h - start16 * 4) // 2
    used8 = r.b - start8 * 4
    shape["file"] = {
        "checkpointsInOrder": all(c == (i, i, i) for i, c in enumerate(r.checkpoints)),
        "checkpoints": len(r.checkpoints),
        "words": [start16, start8 - start16, size - start8],
        "streamsExact": r.w == r.w_end and start8 - start16 == (used16 + 1) // 2 and size - start8 == (used8 + 3) // 4,
        "setsMinimal": minimal,
        "bytesLeft": len(data) - at,
    }
    return shape


def differences(expected, actual, path=""):
    if isinstance(expected, dict) and isinstance(actual, dict):
        out = []
        for key in expected:
            if key not in actual:
                out.append("%s.%s missing" % (path, key))
            else:
                out += differences(expected[key], actual[key], "%s.%s" % (path, key))
        return out
    if isinstance(expected, list) and isinstance(actual, list):
        if len(expected) != len(actual):
            return ["%s: %d entries, read %d" % (path, len(expected), len(actual))]
        out = []
        for i, (e, a) in enumerate(zip(expected, actual)):
            out += differences(e, a, "%s[%d]" % (path, i))
        return out
    return [] if expected == actual else ["%s: expected %r, read %r" % (path, expected, actual)]


# --- consistency of an edited shape ---------------------------------------------------------------------

def subshape_details(shape, subshape):
    return [i for i, d in enumerate(shape["details"]) if d[1] == subshape or d[1] < 0]


def check_shape(shape):
    """Every index that one array keeps into another, as editing must leave them: names in range, parents
    before their children and in their subshape, subshapes' node and object ranges contiguous, objects'
    mesh slots inside the mesh list without overlapping and no more than their subshape has details, each
    subshape detail's slot its place in the subshape's detail list, details sorted by size with the
    smallest visible one right, and each sequence's blocks (members x keyframes) inside their arrays,
    without overlap, filling them exactly."""
    problems = []
    names, nodes, objects, details = shape["names"], shape["nodes"], shape["objects"], shape["details"]
    sequences = shape["sequences"]

    def name_ok(what, i, index):
        if not -1 <= index < len(names):
            problems.append("%s %d: name index %d outside %d names" % (what, i, index, len(names)))

    for what, records in (("node", nodes), ("object", objects), ("detail", details), ("sequence", sequences),
                          ("ifl", shape["ifls"])):
        for i, r in enumerate(records):
            name_ok(what, i, r["nameIndex"] if isinstance(r, dict) else r[0])

    def ranges(starts, counts, total, what):
        at = 0
        for s, (start, count) in enumerate(zip(starts, counts)):
            if start != at or count < 0:
                problems.append("subshape %d: %s range %d+%d, expected to start at %d" % (s, what, start, count, at))
            at = start + count
        if at != total:
            problems.append("subshapes hold %d %ss of %d" % (at, what, total))

    ranges(shape["subshapeNodeStart"], shape["subshapeNodeCount"], len(nodes), "node")
    ranges(shape["subshapeObjectStart"], shape["subshapeObjectCount"], len(objects), "object")

    def subshape_of(i, starts, counts):
        for s, (start, count) in enumerate(zip(starts, counts)):
            if start <= i < start + count:
                return s
        return -1

    for i, n in enumerate(nodes):
        parent = n[1]
        if parent >= i or parent < -1:
            problems.append("node %d: parent %d does not precede it" % (i, parent))
        elif parent >= 0 and subshape_of(parent, shape["subshapeNodeStart"], shape["subshapeNodeCount"]) != \
                subshape_of(i, shape["subshapeNodeStart"], shape["subshapeNodeCount"]):
            problems.append("node %d: parent %d lies in another subshape" % (i, parent))

    used = {}
    for i, o in enumerate(objects):
        first, count, node = o[2], o[1], o[3]
        if not -1 <= node < len(nodes):
            problems.append("object %d: node %d" % (i, node))
        if count and (first < 0 or first + count > len(shape["meshes"])):
            problems.append("object %d: slots %d+%d outside %d meshes" % (i, first, count, len(shape["meshes"])))
        for slot in range(first, first + count):
            if slot in used:
                problems.append("object %d: slot %d is object %d's too" % (i, slot, used[slot]))
            used[slot] = i
        subshape = subshape_of(i, shape["subshapeObjectStart"], shape["subshapeObjectCount"])
        if count > len(subshape_details(shape, subshape)):
            problems.append("object %d: %d slots for %d details" % (i, count, len(subshape_details(shape, subshape))))

    for s in range(len(shape["subshapeNodeStart"])):
        for place, d in enumerate(subshape_details(shape, s)):
            if details[d][1] == s and details[d][2] != place:
                problems.append("detail %d: slot %d at place %d of subshape %d" % (d, details[d][2], place, s))
    sizes = [flt(d[3]) for d in details]
    if sizes != sorted(sizes, reverse=True):
        problems.append("details not sorted by size: %s" % sizes)
    visible = [i for i, size in enumerate(sizes) if size >= 0]
    smallest = min(visible, key=lambda i: (sizes[i], i)) if visible else -1
    if shape["smallestVisibleDetail"] != smallest:
        problems.append("smallest visible detail %d, expected %d" % (shape["smallestVisibleDetail"], smallest))

    scale_arrays = {1: "animUniformScales", 2: "animAlignedScales", 4: "animArbitraryScaleRotations"}

    def blocks(array, first_key, members_of, count_of=None, base=0):
        taken = [None] * len(shape[array])
        filled = base
        for j, seq in enumerate(sequences):
            count = count_of(seq) if count_of else len(members_of(seq)) * seq["keyframeCount"]
            if count == 0:
                continue
            first = seq[first_key]
            if first < base or first + count > len(taken):
                problems.append("sequence %d: %s block %d+%d outside %d" % (j, array, first, count, len(taken)))
                continue
            for k in range(first, first + count):
                if taken[k] is not None:
                    problems.append("sequence %d: %s entry %d is sequence %d's too" % (j, array, k, taken[k]))
                    break
                taken[k] = j
            filled += count
        if filled != len(taken):
            problems.append("%s: blocks fill %d of %d" % (array, filled, len(taken)))

    blocks("animRotations", "firstRotation", lambda q: q["rotationNodes"])
    blocks("animTranslations", "firstTranslation", lambda q: q["translationNodes"])
    for kind, array in scale_arrays.items():
        blocks(array, "firstScale", lambda q, kind=kind: q["scaleNodes"] if (q["flags"] & 7 or 1) & kind else [])
    union = lambda q: sorted(set(q["visibilityObjects"]) | set(q["frameObjects"]) | set(q["materialFrameObjects"]))
    blocks("objectStates", "firstObjectState", union, base=len(objects))
    blocks("groundTranslations", "firstGroundFrame", None, lambda q: q["groundFrameCount"])
    blocks("triggers", "firstTrigger", None, lambda q: q["triggerCount"])
    for j, seq in enumerate(sequences):
        for key, limit in (("rotationNodes", len(nodes)), ("translationNodes", len(nodes)), ("scaleNodes", len(nodes)),
                           ("visibilityObjects", len(objects)), ("frameObjects", len(objects)),
                           ("materialFrameObjects", len(objects))):
            if any(m >= limit for m in seq[key]):
                problems.append("sequence %d: %s %s beyond %d" % (j, key, seq[key], limit))
    return problems


def node_transforms(shape):
    return {shape["names"][n[0]]: (shape["defaultRotations"][i], shape["defaultTranslations"][i])
            for i, n in enumerate(shape["nodes"]) if 0 <= n[0] < len(shape["names"])}


def read_two(data):
    first = struct.unpack_from("<I", data, 0)[0]
    return read_shape(data[4:4 + first]), read_shape(data[4 + first:])


# --- fixtures ---------------------------------------------------------------------------------------------

Q = 32767


def legacy_shape(version):
    """A two-node shape with the legacy records of its version: decals before 20 and after, ground frames
    among the keyframes before 22 (and in arrays from 24), separately stored skins before 23, 16-bit
    primitives and a packed billboard detail before 26."""
    old_ground = version < 22
    rotations = [[0, 0, 1000 * i, Q] for i in range(4)]
    translations = [[float(i), 0.0, 0.5] for i in range(4)]
    fixture = {
        "exporter": 3,
        "nodes": [[0, -1, -1, -1, -1], [1, 0, -1, -1, -1]],
        "objects": [[2, 2, 0, 1, -1, 0]],
        "subshapes": [[0, 0, 2, 1]],
        "decals": 1,
        "decalStates": 2,
        "defaultRotations": [[0, 0, 0, Q], [0, Q, 0, 0]],
        "defaultTranslations": [[0, 0, 0], [0, 0, 2]],
        "objectStates": [[1.0, 0, 0], [0.5, 1, 0], [0.25, 2, 0]],
        "triggers": [[0x80000001, 0.5]],
        "details": [[3, 0, 0, 64.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0.0, 0],
                    [4, 0, 1, 16.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0.0, 0],
                    [5, -1, pack_billboard(8, 4, 32, 2, 64, 1) - (1 << 32), 4.0, 0.0, 0.0, 0,
                     64, 2, 8, 4, 0.7853982, 1]],
        "names": ["root", "arm", "box", "detail64", "detail16", "bb4", "walk", "anim.ifl"],
        "smallestVisibleSize": 4,
        "smallestVisibleDetail": 2,
        "materials": {"names": ["wood.png", "anim.ifl"], "flags": [0x1, 0x08000000], "a": [0, 1], "b": [-1, 5],
                      "c": [-1, -1], "factorsA": [0.5, 2.0], "factorsB": [3.0, 4.0]},
        "ifls": [[7, 1, 0, 0, 0]],
    }
    if version >= 26:
        fixture["details"][2][2] = -1
    big = version == 25
    box = {"type": 0, "positions": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
           "texCoords": [[0, 0], [1, 0], [1, 1], [0, 1]], "normals": [[0, 0, 1]] * 4,
           "primitives": [[0, 4, 0x40000000]], "indices": [0, 1, 3, 2], "legacy": [5, 6], "radius": 2}
    if big:
        # A record whose 16-bit values lie above the signed range.
        count = 40001
        box = {"type": 0, "positions": [[i * 0.001, 0, 0] for i in range(count)], "texCoords": [],
               "normals": [[0, 0, 1]] * count,
               "primitives": [[0, 3, 0], [33000, 3, 0]], "indices": [0, 1, 2] + [0] * 32997 + [40000, 1, 2],
               "radius": 2}
    fixture["meshes"] = [box, {"type": 2}] if version < 23 else [box, {"type": 4}]
    fixture["objects"][0][1] = 2
    if version < 23:
        fixture["skins"] = [
            {"positions": [], "initialPositions": [[0, 0, 0], [0, 0, 1], [1, 0, 0]],
             "initialNormals": [[0, 0, 1]] * 3, "boneOffsets": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]] * 2,
             "vertexIndices": [0, 1, 2], "boneIndices": [0, 1, 1], "weights": [1.0, 0.5, 0.5], "boneNodes": [0, 1],
             "primitives": [[0, 3, 0]], "indices": [0, 1, 2]},
            {"positions": [], "initialPositions": [[0, 0, 0], [0, 0, 2], [2, 0, 0]],
             "initialNormals": [[0, 0, 1]] * 3, "boneOffsets": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]],
             "vertexIndices": [0, 1, 2], "boneIndices": [0, 0, 0], "weights": [1.0, 1.0, 1.0], "boneNodes": [1],
             "primitives": [[0, 3, 0]], "indices": [0, 1, 2]},
        ]
        fixture["detailFirstSkin"] = [0, 1, -1]
        fixture["detailSkinCount"] = [1, 1, 0]
    walk = {"nameIndex": 6, "keyframeCount": 2, "duration": 2.0, "flags": 0x10 | 0x8, "priority": 3,
            "groundFrameCount": 2, "firstTrigger": 0, "triggerCount": 1, "firstObjectState": 1,
            "rotationNodes": [1], "translationNodes": [1], "visibilityObjects": [0], "sourceStart": 0.25}
    if old_ground:
        # Keyframes counted after the two node defaults: the node's two keyframes, then two ground frames.
        fixture["animRotations"] = rotations
        fixture["animTranslations"] = translations
        walk.update(firstRotation=2, firstTranslation=2, firstGroundFrame=4)
    else:
        fixture["animRotations"] = rotations[:2]
        fixture["animTranslations"] = translations[:2]
        walk.update(firstRotation=0, firstTranslation=0, firstScale=0, flags=walk["flags"] | 0x1,
                    scaleNodes=[1])
        fixture["uniformScales"] = [1.5, 2.5]
        if version >= 24:
            fixture["groundTranslations"] = translations[2:]
            fixture["groundRotations"] = rotations[2:]
            walk["firstGroundFrame"] = 0
        else:
            # 22 and 23 keep ground frames among the keyframes without the node offset.
            fixture["animRotations"] = rotations
            fixture["animTranslations"] = translations
            walk["groundFrameCount"] = 0
    fixture["sequences"] = [walk]
    return fixture


def rotation_about(axis, angle):
    """A packed rotation as the engine packs one: each component times 32767, truncated."""
    length = math.sqrt(sum(a * a for a in axis))
    sin = math.sin(angle / 2) / length
    return [int(axis[0] * sin * Q), int(axis[1] * sin * Q), int(axis[2] * sin * Q), int(math.cos(angle / 2) * Q)]


def quad(material, height=0.0, size=1.0):
    corners = [[0, 0], [size, 0], [size, size], [0, size]]
    return {"type": 0, "positions": [[x, y, height] for x, y in corners], "texCoords": [[0, 0], [1, 0], [1, 1], [0, 1]],
            "normals": [[0, 0, 1]] * 4, "primitives": [[0, 4, 0x40000000 | material]], "indices": [0, 1, 3, 2],
            "bounds": [0, 0, height, size, size, height], "center": [size / 2, size / 2, height], "radius": 1}


def edit_shape(version):
    """Two subshapes for editing: subshape 0 holds ten nodes (a body) and subshape 1 five (an arm chain from
    "base" to "wrist"); objects box (box8, box2), lid (lid8), a skin weighted to three body nodes (skin8)
    and gun on the arm (gun4); details 8 and 2 of subshape 0 and 4 of subshape 1; two materials; sequence
    walk (30 keyframes, 2.55 s, cyclic) rotates pelvis, spine and lknee, moves the pelvis, fades the lid and
    has ground frames and three triggers; wave (4 keyframes, 0.05 s, blend) rotates spine and arm, moves arm
    and elbow, scales the head and fades the gun and animates the box's frames. Objects start with
    visibilities 1, 0.5, 0.75 and 0.25."""
    node_names = ["root", "pelvis", "spine", "neck", "head", "lhip", "lknee", "rhip", "rknee", "tail",
                  "base", "shoulder", "arm", "elbow", "wrist"]
    parents = [-1, 0, 1, 2, 3, 1, 5, 1, 7, 0, -1, 10, 11, 12, 13]
    names = node_names + ["box", "lid", "skin", "gun", "detail8", "detail4", "detail2", "walk", "wave"]
    index = {name: i for i, name in enumerate(names)}
    nodes = [[i, parents[i], -1, -1, -1] for i in range(len(node_names))]
    objects = [[index["box"], 2, 0, 4, -1, 0], [index["lid"], 1, 2, 2, -1, 0], [index["skin"], 1, 3, -1, -1, 0],
               [index["gun"], 1, 4, 12, -1, 0]]
    identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    skin = {"type": 1, "positions": [], "initialPositions": [[0, 0, 0], [0, 0, 1], [1, 0, 1]],
            "initialNormals": [[0, 0, 1]] * 3, "boneOffsets": [identity] * 3, "vertexIndices": [0, 1, 2],
            "boneIndices": [0, 1, 2], "weights": [1.0, 1.0, 1.0], "boneNodes": [2, 4, 6],
            "primitives": [[0, 3, 1]], "indices": [0, 1, 2], "n": 0, "verticesPerFrame": 0}
    rotations = [rotation_about([1, e % 3, 2], 0.02 * (e + 1)) for e in range(98)]
    translations = [[e * 0.01, 1 + e * 0.02, -e * 0.005] for e in range(38)]
    walk = {"nameIndex": index["walk"], "keyframeCount": 30, "duration": 2.55, "flags": 0x10 | 0x20, "priority": 1,
            "rotationNodes": [1, 2, 6], "translationNodes": [1], "firstRotation": 0, "firstTranslation": 0,
            "visibilityObjects": [1], "firstObjectState": 4, "firstGroundFrame": 0, "groundFrameCount": 3,
            "firstTrigger": 0, "triggerCount": 3}
    wave = {"nameIndex": index["wave"], "keyframeCount": 4, "duration": 0.05, "flags": 0x8 | 0x1 | 0x20,
            "priority": 2, "rotationNodes": [2, 12], "translationNodes": [12, 13], "scaleNodes": [4],
            "firstRotation": 90, "firstTranslation": 30, "firstScale": 0, "visibilityObjects": [3],
            "frameObjects": [0], "firstObjectState": 34, "firstGroundFrame": 3, "groundFrameCount": 2,
            "firstTrigger": 3, "triggerCount": 1}
    return {
        "exporter": 1,
        "nodes": nodes,
        "objects": objects,
        "subshapes": [[0, 0, 10, 3], [10, 3, 5, 1]],
        "defaultRotations": [rotation_about([0, 0, 1], 0.1 * (i + 1)) for i in range(len(nodes))],
        "defaultTranslations": [[0.1 * i, 0.0, 1.0] for i in range(len(nodes))],
        "animRotations": rotations,
        "animTranslations": translations,
        "uniformScales": [1.0, 1.5, 2.0, 2.5],
        "groundTranslations": [[0, i + 1.0, 0] for i in range(5)],
        "groundRotations": [[0, 0, 0, Q]] * 5,
        "objectStates": [[1.0, 0, 0], [0.5, 0, 0], [0.75, 0, 0], [0.25, 0, 0]] +
                        [[k / 30.0, 0, 0] for k in range(30)] + [[1.0, k, 0] for k in range(4)] +
                        [[0.1 * k, 0, 0] for k in range(4)],
        "triggers": [[0x80000001, 5 / 30.0], [0x40000002, 10 / 30.0], [0x80000004, 20 / 30.0], [0x80000001, 0.5]],
        "details": [[index["detail8"], 0, 0, 8.0, -1.0, -1.0, 2, 0, 0, 0, 0, 0.0, 0],
                    [index["detail4"], 1, 0, 4.0, -1.0, -1.0, 1, 0, 0, 0, 0, 0.0, 0],
                    [index["detail2"], 0, 1, 2.0, -1.0, -1.0, 1, 0, 0, 0, 0, 0.0, 0]],
        "meshes": [quad(0), quad(1, 0.5), quad(0, 1.0), skin, quad(1, 2.0, 0.5)],
        "names": names,
        "smallestVisibleSize": 2,
        "smallestVisibleDetail": 2,
        "radius": 2.0, "secondaryRadius": 2.0, "center": [0.5, 0.5, 1.0], "bounds": [0, 0, 0, 1, 1, 2],
        "sequences": [walk, wave],
        "materials": {"names": ["wood.png", "metal.png"], "flags": [0x1, 0x3 | 0x4 | 0x8]},
    }


def plain_shape(version):
    """A small shape of its own: nodes root and top, object cube on top with one mesh (cube2) of material
    stone.png."""
    return {
        "nodes": [[0, -1, -1, -1, -1], [1, 0, -1, -1, -1]],
        "objects": [[2, 1, 0, 1, -1, 0]],
        "subshapes": [[0, 0, 2, 1]],
        "objectStates": [[1.0, 0, 0]],
        "details": [[3, 0, 0, 2.0, -1.0, -1.0, 1, 0, 0, 0, 0, 0.0, 0]],
        "meshes": [quad(0)],
        "names": ["root", "top", "cube", "detail2"],
        "smallestVisibleSize": 2,
        "smallestVisibleDetail": 0,
        "materials": {"names": ["stone.png"], "flags": [0x2]},
    }


def split_shape(version):
    """Two subshapes whose objects fill different slots: box (subshape 0) has box8 and box2, gun (subshape
    1) an empty slot at its size-4 detail and gun1."""
    return {
        "nodes": [[0, -1, -1, -1, -1], [1, -1, -1, -1, -1]],
        "objects": [[2, 2, 0, 0, -1, 0], [3, 2, 2, 1, -1, 0]],
        "subshapes": [[0, 0, 1, 1], [1, 1, 1, 1]],
        "objectStates": [[1.0, 0, 0], [1.0, 0, 0]],
        "details": [[4, 0, 0, 8.0, -1.0, -1.0, 1, 0, 0, 0, 0, 0.0, 0],
                    [5, 1, 0, 4.0, -1.0, -1.0, 0, 0, 0, 0, 0, 0.0, 0],
                    [6, 0, 1, 2.0, -1.0, -1.0, 1, 0, 0, 0, 0, 0.0, 0],
                    [7, 1, 1, 1.0, -1.0, -1.0, 1, 0, 0, 0, 0, 0.0, 0]],
        "meshes": [quad(0), quad(0, 1.0), {"type": 4}, quad(0, 2.0)],
        "names": ["root", "base", "box", "gun", "detail8", "detail4", "detail2", "detail1"],
        "smallestVisibleSize": 1,
        "smallestVisibleDetail": 3,
        "materials": {"names": ["stone.png"], "flags": [0x2]},
    }


def box_mesh(lo, hi):
    """A closed box of twelve triangles, wound outward."""
    corners = [[(hi if (c >> a) & 1 else lo)[a] for a in range(3)] for c in range(8)]
    faces = [[0, 2, 3, 1], [4, 5, 7, 6], [0, 1, 5, 4], [2, 6, 7, 3], [0, 4, 6, 2], [1, 3, 7, 5]]
    indices = []
    for a, b, c, d in faces:
        indices += [a, b, c, a, c, d]
    center = [(lo[a] + hi[a]) / 2 for a in range(3)]
    radius = math.sqrt(sum((hi[a] - lo[a]) ** 2 for a in range(3))) / 2
    return {"type": 0, "positions": corners, "texCoords": [[0, 0]] * 8, "normals": [[0, 0, 1]] * 8,
            "primitives": [[0, len(indices), 0]], "indices": indices, "bounds": list(lo) + list(hi),
            "center": center, "radius": int(radius)}


def soup_mesh(triangles):
    """A mesh of separate triangles, each [x0, y0, z0, x1, y1, z1, x2, y2, z2], in the given corner order."""
    corners = [t[3 * k:3 * k + 3] for t in triangles for k in range(3)]
    lo = [min(c[a] for c in corners) for a in range(3)]
    hi = [max(c[a] for c in corners) for a in range(3)]
    center = [(lo[a] + hi[a]) / 2 for a in range(3)]
    radius = math.sqrt(sum((hi[a] - lo[a]) ** 2 for a in range(3))) / 2
    return {"type": 0, "positions": corners, "texCoords": [[0, 0]] * len(corners),
            "normals": [[0, 0, 1]] * len(corners), "primitives": [[0, len(corners), 0]],
            "indices": list(range(len(corners))), "bounds": lo + hi, "center": center, "radius": int(radius)}


def box_shape(description):
    """A shape of boxes for game-object tests. The description names details (each a box mesh of the object
    "box", in detail order: {"name": "Collision-1", "box": [x0, y0, z0, x1, y1, z1], "size": -1}, or a mesh
    of separate triangles with "triangles": [[x0, y0, z0, x1, y1, z1, x2, y2, z2], ...]), nodes
    (children of "root", each a name or {"name": "eye", "at": [x, y, z]}, "parent" naming an earlier node), mesh-less objects (such as hit boxes), objects with one triangle mesh in the first detail ("meshObjects":
    [{"name": "flap", "triangles": [...]}]) and sequences ({"name": "Damage",
    "cyclic": true, "duration": 1.0, "ground": [[x, y, z], ...], "triggers": [[state, pos], ...]}, the ground
    translations after each of the sequence's ground frames and its triggers); "bounds" gives the shape's box (else the union of the details')."""
    details = description.get("details", [])
    node_list = [n if isinstance(n, dict) else {"name": n} for n in description.get("nodes", [])]
    node_names = ["root"] + [n["name"] for n in node_list]
    node_offsets = [[0, 0, 0]] + [n.get("at", [0, 0, 0]) for n in node_list]
    object_names = ["box"] + description.get("objects", [])
    sequences = description.get("sequences", [])
    names = []

    def index(name):
        if name not in names:
            names.append(name)
        return names.index(name)

    parents = [-1] + [node_names.index(n.get("parent", "root")) for n in node_list]
    nodes = [[index(n), parents[i], -1, -1, -1] for i, n in enumerate(node_names)]
    objects = [[index("box"), len(details), 0, 0, -1, 0]]
    objects += [[index(n), 0, len(details), 0, -1, 0] for n in object_names[1:]]
    meshes = [soup_mesh(d["triangles"]) if "triangles" in d else
              box_mesh(d.get("box", [-0.5, -0.5, 0, 0.5, 0.5, 1])[:3], d.get("box", [-0.5, -0.5, 0, 0.5, 0.5, 1])[3:])
              for d in details]
    for extra in description.get("meshObjects", []):
        objects.append([index(extra["name"]), 1, len(meshes), 0, -1, 0])
        meshes.append(soup_mesh(extra["triangles"]))
    boxes = [m["bounds"] for m in meshes]
    rows = []
    for i, d in enumerate(details):
        rows.append([index(d["name"]), 0, i, d.get("size", -1.0), -1.0, -1.0, 12, 0, 0, 0, 0, 0.0, 0])
    bounds = description.get("bounds")
    if bounds is None:
        bounds = [min(b[a] for b in boxes) for a in range(3)] + [max(b[a + 3] for b in boxes) for a in range(3)]
    seqs, ground, triggers = [], [], []
    for s in sequences:
        seqs.append({"nameIndex": index(s["name"]), "keyframeCount": 2, "duration": s.get("duration", 1.0),
                     "flags": 0x10 if s.get("cyclic") else 0, "priority": 0,
                     "firstGroundFrame": len(ground), "groundFrameCount": len(s.get("ground", [])),
                     "firstTrigger": len(triggers), "triggerCount": len(s.get("triggers", []))})
        ground += s.get("ground", [])
        triggers += s.get("triggers", [])
    visible = [i for i, d in enumerate(details) if d.get("size", -1.0) >= 0]
    center = [(bounds[a] + bounds[a + 3]) / 2 for a in range(3)]
    return {
        "nodes": nodes,
        "defaultTranslations": node_offsets,
        "objects": objects,
        "subshapes": [[0, 0, len(nodes), len(objects)]],
        "objectStates": [[1.0, 0, 0]] * len(objects),
        "details": rows,
        "meshes": meshes,
        "names": names,
        "smallestVisibleSize": 0,
        "smallestVisibleDetail": visible[-1] if visible else -1,
        "radius": math.sqrt(sum((bounds[a + 3] - bounds[a]) ** 2 for a in range(3))) / 2,
        "secondaryRadius": 1.0, "center": center, "bounds": bounds,
        "sequences": seqs,
        "groundTranslations": ground, "groundRotations": [[0, 0, 0, Q]] * len(ground),
        "triggers": triggers,
        "materials": {"names": [description.get("material", "box.png")], "flags": [0x2]},
    }


SHAPES = {"legacy": legacy_shape, "edit": edit_shape, "plain": plain_shape, "split": split_shape}


def arm_dsq(version):
    """Two sequences over three file nodes: "left arm" (the shape's left_arm), "tail" (no such node) and
    "root"; each sequence has its own keyframes, triggers and ground frames."""
    fixture = {
        "nodes": ["left arm", "tail", "root"],
        "sequences": [
            {"name": "wave", "keyframeCount": 2, "duration": 1.0, "flags": 0x10, "priority": 1,
             "rotationNodes": [0, 1, 2], "translationNodes": [0, 2], "firstRotation": 0, "firstTranslation": 0,
             "firstGroundFrame": 0, "groundFrameCount": 1, "firstTrigger": 0, "triggerCount": 1,
             "visibilityObjects": [0], "firstObjectState": 3},
            {"name": "point", "keyframeCount": 3, "duration": 1.5, "priority": 2,
             "rotationNodes": [0], "translationNodes": [1, 2], "firstRotation": 6, "firstTranslation": 4,
             "firstGroundFrame": 1, "groundFrameCount": 2, "firstTrigger": 1, "triggerCount": 2},
        ],
        "triggers": [[0x80000001, 0.5], [0x2, 0.25], [0x80000004, 0.75]],
    }
    # Rotation i is (0, 0, i, Q); translation i is (i, 0, 0): the test reads back which entries went where.
    rotation_count, translation_count = 9, 10
    if version >= 22:
        fixture["rotations"] = [[0, 0, i, Q] for i in range(rotation_count)]
        fixture["translations"] = [[float(i), 0.0, 0.0] for i in range(translation_count)]
        fixture["groundTranslations"] = [[100.0 + i, 0.0, 0.0] for i in range(3)]
        fixture["groundRotations"] = [[0, 100 + i, 0, Q] for i in range(3)]
        fixture["sequences"][1]["flags"] = 0x2
        fixture["sequences"][1]["scaleNodes"] = [0]
        fixture["alignedScales"] = [[2.0 + i, 1.0, 1.0] for i in range(4)]
        fixture["sequences"][1]["firstScale"] = 1
    else:
        # Before 22 rotations and translations come in pairs (the node defaults first) and the ground frames
        # lie among them.
        count = 16
        fixture["rotations"] = [[0, 0, i, Q] for i in range(count)]
        fixture["translations"] = [[float(i), 0.0, 0.0] for i in range(count)]
        fixture["sequences"][0].update(firstRotation=3, firstGroundFrame=12)
        fixture["sequences"][1].update(firstRotation=9, firstGroundFrame=13)
    return fixture


SEQUENCE_FILES = {"arm": arm_dsq}


def tweak(fixture, text):
    """Sets fields of a fixture by path ("sequences.0.keyframeCount") from a JSON object."""
    for path, value in json.loads(text).items():
        keys = path.split(".")
        target = fixture
        for key in keys[:-1]:
            target = target[int(key)] if isinstance(target, list) else target[key]
        last = keys[-1]
        if isinstance(target, list):
            target[int(last)] = value
        else:
            target[last] = value


def main():
    command = sys.argv[1]
    if command == "fixture-shape":
        version = int(sys.argv[3])
        fixture = SHAPES[sys.argv[2]](version)
        tweak(fixture, sys.argv[4] if len(sys.argv) > 4 else "{}")
        sys.stdout.buffer.write(write_shape(fixture, version))
    elif command == "fixture-dsq":
        version = int(sys.argv[3])
        fixture = SEQUENCE_FILES[sys.argv[2]](version)
        if len(sys.argv) > 4 and sys.argv[4] != "-":
            fixture["versionWord"] = int(sys.argv[4], 0)
        tweak(fixture, sys.argv[5] if len(sys.argv) > 5 else "{}")
        sys.stdout.buffer.write(write_dsq(fixture, version))
    elif command == "box-shape":
        text = sys.stdin.read() if sys.argv[2] == "-" else sys.argv[2]
        sys.stdout.buffer.write(write_shape(box_shape(json.loads(text)), CURRENT))
    elif command == "material-list":
        sys.stdout.buffer.write(write_material_list(json.load(sys.stdin), int(sys.argv[2])))
    elif command == "read-material-list":
        ml, at = read_material_list(sys.stdin.buffer.read(), 0, int(sys.argv[2]))
        print(json.dumps(ml, sort_keys=True))
    elif command == "read-shape":
        print(json.dumps(read_shape(sys.stdin.buffer.read()), sort_keys=True))
    elif command == "shape-fields":
        shape = read_shape(sys.stdin.buffer.read())
        for path in sys.argv[2:]:
            value = shape
            for key in path.split("."):
                value = value[int(key)] if isinstance(value, list) else value[key]
            print(json.dumps(value, sort_keys=True, separators=(",", ":")))
    elif command == "check-shape":
        problems = check_shape(read_shape(sys.stdin.buffer.read()))
        print("ok" if not problems else "\n".join(problems))
    elif command == "compare-two":
        a, b = read_two(sys.stdin.buffer.read())
        if len(sys.argv) > 2 and sys.argv[2] == "nodes":
            ta, tb = node_transforms(a), node_transforms(b)
            diffs = ["node %s: %r, then %r" % (n, ta[n], tb[n]) for n in sorted(ta) if n in tb and ta[n] != tb[n]]
        else:
            diffs = differences(a, b)
        print("same" if not diffs else "\n".join(diffs[:40]))
    elif command == "compare-shape":
        with open(sys.argv[2]) as f:
            expected = json.load(f)
        shape = read_shape(sys.stdin.buffer.read())
        diffs = differences(expected, shape)
        print("same" if not diffs else "\n".join(diffs[:40]))
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
