#!/usr/bin/python3
"""Level decal files ("VDDF", version 5) and the sphere grouping of placed decals, written straight from
their layouts and rules, independently of the engine.

  decalFiles.py write        JSON {"names": [...], "records": [[index, px, py, pz, nx, ny, nz, tx, ty, tz,
                             rect, size, priority], ...]} on standard input; the file on standard output.
                             Optional "magic" and "version" keys override the header.
  decalFiles.py read         a file on standard input; on standard output one line "name NAME" per name,
                             then one line "record" and its 13 fields per record (floats as %.9g)
  decalFiles.py spheres      JSON list of operations on standard input: ["add", key, x, y, z, size],
                             ["move", key, x, y, z] or ["remove", key]; one line per sphere afterwards,
                             "centre X Y Z radius R members KEY ..." (numbers as %.4f)
"""
import json
import math
import struct
import sys

MAGIC = b"VDDF"
VERSION = 5
RECORD = struct.Struct("<B3f3f3fIfB")
assert RECORD.size == 46


def put_name(name):
    raw = name.encode("utf-8")
    if len(raw) >= 255:
        return bytes([255]) + struct.pack("<H", len(raw)) + raw
    return bytes([len(raw)]) + raw


def write(model):
    out = bytearray(model.get("magic", "VDDF").encode("ascii"))
    out += bytes([model.get("version", VERSION)])
    out += struct.pack("<I", len(model["names"]))
    for name in model["names"]:
        out += put_name(name)
    out += struct.pack("<I", len(model["records"]))
    for r in model["records"]:
        out += RECORD.pack(int(r[0]), *[float(v) for v in r[1:10]], int(r[10]), float(r[11]), int(r[12]))
    return bytes(out)


def read(data):
    if data[:4] != MAGIC or data[4] != VERSION:
        raise ValueError("not a version 5 decal file")
    at = 5
    (count,) = struct.unpack_from("<I", data, at)
    at += 4
    names = []
    for _ in range(count):
        length = data[at]
        at += 1
        if length == 255:
            (length,) = struct.unpack_from("<H", data, at)
            at += 2
        names.append(data[at:at + length].decode("utf-8"))
        at += length
    (count,) = struct.unpack_from("<I", data, at)
    at += 4
    records = []
    for _ in range(count):
        records.append(list(RECORD.unpack_from(data, at)))
        at += RECORD.size
    if at != len(data):
        raise ValueError("%d bytes after the records" % (len(data) - at))
    return {"names": names, "records": records}


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def distance(a, b):
    return f32(math.sqrt(sum(f32(p - q) ** 2 for p, q in zip(a, b))))


class Sphere:
    def __init__(self, center):
        self.center = center
        self.radius = 0.0
        self.members = []

    def fit(self, decals):
        far = max([distance(decals[k][0], self.center) for k in self.members] + [0.0])
        big = max([decals[k][1] for k in self.members] + [0.0])
        self.radius = f32(far + 2.0 * big + 0.5)


def place(spheres, decals, key):
    position, size = decals[key]
    chosen = None
    accepted = False
    for sphere in spheres:
        d = f32(distance(sphere.center, position) - sphere.radius)
        if d > 10.0:
            continue
        if d < 0.0:
            chosen = sphere
            break
        grown = max(f32(d + sphere.radius + 0.5 + size), 0.0)
        if grown <= 10.0 and not accepted:
            accepted = True
            chosen = sphere
            sphere.radius = grown
    if chosen is None:
        chosen = Sphere(position)
        spheres.append(chosen)
    chosen.members.append(key)
    chosen.fit(decals)


def take_out(spheres, decals, key):
    for i, sphere in enumerate(spheres):
        if key in sphere.members:
            sphere.members.remove(key)
            if sphere.members:
                sphere.fit(decals)
            else:
                del spheres[i]
            return True
    return False


def spheres(operations):
    result = []
    decals = {}
    for op in operations:
        if op[0] == "add":
            decals[op[1]] = ([f32(v) for v in op[2:5]], f32(op[5]))
            place(result, decals, op[1])
        elif op[0] == "move":
            take_out(result, decals, op[1])
            decals[op[1]] = ([f32(v) for v in op[2:5]], decals[op[1]][1])
            place(result, decals, op[1])
        elif op[0] == "remove":
            take_out(result, decals, op[1])
            del decals[op[1]]
    lines = []
    for s in result:
        lines.append("centre %.4f %.4f %.4f radius %.4f members %s\n"
                     % (s.center[0], s.center[1], s.center[2], s.radius, " ".join(str(k) for k in s.members)))
    return "".join(lines)


def main():
    command = sys.argv[1]
    if command == "write":
        sys.stdout.buffer.write(write(json.load(sys.stdin)))
    elif command == "read":
        model = read(sys.stdin.buffer.read())
        for name in model["names"]:
            sys.stdout.write("name %s\n" % name)
        for r in model["records"]:
            sys.stdout.write("record %d %s %d %.9g %d\n"
                             % (r[0], " ".join("%.9g" % v for v in r[1:10]), r[10], r[11], r[12]))
    elif command == "spheres":
        sys.stdout.write(spheres(json.load(sys.stdin)))
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
