#!/usr/bin/python3
"""An outside reference for the ground plane, in single precision. One request a line on standard input,
one answer a line:

  footprint S m0..m15 x0 y0 z0 .. x7 y7 z7   -> minx miny maxx maxy
      the eight world points taken through the row-major world-to-object matrix m, snapped to squares of
      side S and widened by one square
  grid S U V minx miny maxx maxy             -> S' nx ny | x y u v ... | i0 i1 ...
      the mesh of that footprint (S' the square size in force after the 255-square cap)
  update HEX                                 -> square=.. u=.. v=.. material=.. [transform=..] bits=N
      a ghost update decoded with a bit reader of our own
"""
import math
import struct
import sys

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/support")
from bitReader import BitReader  # noqa: E402

CAP = 255


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def fmod32(a, s):
    return f32(math.fmod(a, s))


def footprint(s, m, pts):
    lo = [3.4028234663852886e38] * 2
    hi = [-3.4028234663852886e38] * 2
    for p in pts:
        for axis in range(2):
            row = m[axis * 4:axis * 4 + 4]
            v = f32(f32(f32(f32(row[0] * p[0]) + f32(row[1] * p[1])) + f32(row[2] * p[2])) + row[3])
            lo[axis] = min(lo[axis], v)
            hi[axis] = max(hi[axis], v)
    for axis in range(2):
        lo[axis] = f32(lo[axis] - fmod32(lo[axis], s))
        rest = fmod32(hi[axis], s)
        if rest != 0:
            hi[axis] = f32(hi[axis] + f32(s - rest))
    return [f32(lo[0] - s), f32(lo[1] - s), f32(hi[0] + s), f32(hi[1] + s)]


def squares(width, s):
    n = int(f32(width / s))
    if n > CAP:
        s = float(int(width) // CAP)
        n = CAP
    return n, s


def grid(s, su, sv, lo, hi):
    nx, s = squares(f32(hi[0] - lo[0]), s)
    ny, s = squares(f32(hi[1] - lo[1]), s)
    verts = []
    for j in range(ny + 1):
        for i in range(nx + 1):
            x = f32(lo[0] + f32(i * s))
            y = f32(lo[1] + f32(j * s))
            verts += [x, y, f32(f32(x / s) * su), f32(-f32(y / s) * sv)]
    idx = []
    for j in range(ny):
        for i in range(nx):
            n = j * (nx + 1) + i
            idx += [n + nx + 1, n + 1, n, n + nx + 1, n + nx + 2, n + 1]
    return s, nx, ny, verts, idx


def string(r):
    length = r.read(8)
    if length == 255:
        length = r.read(16)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def update(data):
    r = BitReader(data)
    out = ["square=%g u=%g v=%g" % (r.f32(), r.f32(), r.f32()), "material=" + string(r)]
    if r.flag():
        out.append("transform=" + " ".join("%g" % r.f32() for _ in range(16)))
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "footprint":
            v = [float(w) for w in words[1:]]
            pts = [v[17 + 3 * k:20 + 3 * k] for k in range(8)]
            print(" ".join("%.9g" % x for x in footprint(v[0], v[1:17], pts)))
        elif words[0] == "grid":
            v = [float(w) for w in words[1:]]
            s, nx, ny, verts, idx = grid(v[0], v[1], v[2], v[3:5], v[5:7])
            print("%.9g %d %d | %s | %s" % (s, nx, ny, " ".join("%.9g" % x for x in verts),
                                            " ".join(str(i) for i in idx)))
        elif words[0] == "update":
            print(update(bytes.fromhex(words[1])))
        else:
            sys.exit("unknown request " + words[0])


main()
