#!/usr/bin/python3
"""References for imposters, from the formulas alone with numpy, struct and PIL.

  imposterReference.py rotations <equator steps> <polar steps> <polar angle> <poles 0|1>
      The rotation of every view, 9 values row by row a line: Y(p) Z(e) with the angles summed step by
      step in single precision from the single-precision constants 2 pi and pi / 2, the single-axis
      matrices of the math library (Y(a) rows (c, 0, -s), (0, 1, 0), (s, 0, c); Z(a) rows (c, s, 0),
      (-s, c, 0), (0, 0, 1)), then the two pole views Y(-pi / 2) and Y(pi / 2).
  imposterReference.py directions <same four>
      Per view, the unit direction from the shape to the camera that takes it (the camera looks along -x
      at the turned shape): R^T (1, 0, 0).
  imposterReference.py pick <equator steps> <polar steps> <polar angle> <poles> < directions
      Per direction (x y z a line, object space, towards the camera), the view an imposter shows: the
      pole views above and below half way from the top and bottom rings to the poles, else the nearest
      ring and the nearest equator step.
  imposterReference.py instance < case.json
      world (16 row-major values), radius, center: prints scale, half size, the centre in world space and
      the quaternion (x y z w) whose standard rotation matrix is the transpose of the world's rotation.
  imposterReference.py silhouette <size> <radius> <centre xyz> <box min xyz> <box max xyz>
      The capture of an unturned box: per pixel row by row "1" where its centre (whole coordinates) lies a
      pixel or more inside the box's outline, "0" a pixel or more outside it, "-" near it; the camera looks
      along -x, with the picture's x along +y and its rows down along -z, framed by the radius.
  imposterReference.py dds <colour file> <normal file> <width> <height> <dimension> < views
      The views as the atlases should hold them: a header line "<count>", then per view a line of the
      colour image's hex (R, G, B, A) and a line of the normal image's hex (R, G, B). Checks both files'
      headers (magic, size 124, DXT5 and DXT1, the mip count log2(larger side) + 1, the size) and that
      PIL's decoding of their first level is within DXT tolerance of the views packed left to right, top
      to bottom, the rest zero. Prints "ok" or the problems.
"""
import json
import math
import struct
import sys

import numpy as np

TWO_PI = np.float32(6.2831854820251465)
HALF_PI = np.float32(1.5707963705062866)


def single(a):
    return np.float32(a)


def rot_y(a):
    c, s = np.cos(single(a), dtype=np.float32), np.sin(single(a), dtype=np.float32)
    return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]], dtype=np.float32)


def rot_z(a):
    c, s = np.cos(single(a), dtype=np.float32), np.sin(single(a), dtype=np.float32)
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]], dtype=np.float32)


def rotations(equator, polar, angle, poles):
    out = []
    step_e = TWO_PI / np.float32(equator)
    step_p = (HALF_PI - single(angle)) / np.float32(polar) if polar else np.float32(0)
    p = single(angle) - HALF_PI if polar else np.float32(0)
    for ring in range(2 * polar + 1):
        e = np.float32(0)
        for step in range(equator):
            out.append(rot_y(p) @ rot_z(e))
            e = np.float32(e + step_e)
        p = np.float32(p + step_p)
    if poles:
        out.append(rot_y(-HALF_PI))
        out.append(rot_y(HALF_PI))
    return out


def pick(d, equator, polar, angle, poles):
    rings = 2 * polar + 1
    elevation = math.asin(max(-1.0, min(1.0, d[2])))
    azimuth = math.atan2(d[1], d[0]) % (2 * math.pi)
    top = math.pi / 2 - angle if polar else 0.0
    limit = (math.pi / 2 + top) / 2
    if poles and elevation > limit:
        return rings * equator
    if poles and elevation < -limit:
        return rings * equator + 1
    ring = 0
    if polar:
        step = (math.pi / 2 - angle) / polar
        ring = min(max(int(math.floor((-elevation - (angle - math.pi / 2)) / step + 0.5)), 0), rings - 1)
    around = int(math.floor(azimuth / (2 * math.pi / equator) + 0.5)) % equator
    return ring * equator + around


def instance(case):
    world = np.array(case["world"], dtype=np.float64).reshape(4, 4)
    scale = np.linalg.norm(world[:3, 0])
    rotation = world[:3, :3] / np.linalg.norm(world[:3, :3], axis=0)
    m = rotation.T  # the quaternion's standard matrix
    w = math.sqrt(max(0.0, 1.0 + m[0, 0] + m[1, 1] + m[2, 2])) / 2
    x = math.copysign(math.sqrt(max(0.0, 1.0 + m[0, 0] - m[1, 1] - m[2, 2])) / 2, m[2, 1] - m[1, 2])
    y = math.copysign(math.sqrt(max(0.0, 1.0 - m[0, 0] + m[1, 1] - m[2, 2])) / 2, m[0, 2] - m[2, 0])
    z = math.copysign(math.sqrt(max(0.0, 1.0 - m[0, 0] - m[1, 1] + m[2, 2])) / 2, m[1, 0] - m[0, 1])
    center = world @ np.array(case["center"] + [1.0])
    print(" ".join(repr(float(v)) for v in [scale, scale * case["radius"], *center[:3], x, y, z, w]))


def silhouette(size, radius, center, lo, hi):
    rows = []
    pixel = 2.0 * radius / size
    for py in range(size):
        row = ""
        for px in range(size):
            y = center[1] + (2.0 * px / size - 1.0) * radius
            z = center[2] + (1.0 - 2.0 * py / size) * radius
            inside = min(y - lo[1], hi[1] - y, z - lo[2], hi[2] - z)
            row += "1" if inside >= pixel else ("0" if inside <= -pixel else "-")
        rows.append(row)
    print("\n".join(rows))


def dds(colour_file, normal_file, width, height, dimension):
    from PIL import Image

    lines = sys.stdin.read().split()
    count = int(lines[0])
    want_colour = np.zeros((height, width, 4), dtype=np.float64)
    want_normal = np.zeros((height, width, 3), dtype=np.float64)
    per_row = width // dimension
    for k in range(count):
        x, y = (k % per_row) * dimension, (k // per_row) * dimension
        colour = np.frombuffer(bytes.fromhex(lines[1 + 2 * k]), dtype=np.uint8).reshape(dimension, dimension, 4)
        normal = np.frombuffer(bytes.fromhex(lines[2 + 2 * k]), dtype=np.uint8).reshape(dimension, dimension, 3)
        want_colour[y:y + dimension, x:x + dimension] = colour
        want_normal[y:y + dimension, x:x + dimension] = normal
    problems = []
    for path, fourcc, want in ((colour_file, b"DXT5", want_colour), (normal_file, b"DXT1", want_normal)):
        data = open(path, "rb").read()
        magic, size, flags, h, w = struct.unpack("<4s4I", data[:20])
        mips = struct.unpack("<I", data[28:32])[0]
        code = data[84:88]
        levels = int(math.log2(max(width, height))) + 1
        if (magic, size, code, w, h, mips) != (b"DDS ", 124, fourcc, width, height, levels):
            problems.append("%s: header %r %d %r %dx%d mips %d" % (path, magic, size, code, w, h, mips))
            continue
        image = np.asarray(Image.open(path).convert("RGBA" if fourcc == b"DXT5" else "RGB"), dtype=np.float64)
        error = np.abs(image - want)
        # DXT keeps two end colours of 5, 6 and 5 bits per 4 x 4 block and interpolates between them.
        if error.mean() > 3.0 or np.percentile(error, 99) > 40:
            problems.append("%s: mean error %.2f, 99th percentile %.1f" % (path, error.mean(),
                                                                           np.percentile(error, 99)))
    print("\n".join(problems) if problems else "ok")


def main():
    command = sys.argv[1]
    if command in ("rotations", "directions", "pick"):
        equator, polar, angle, poles = int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
        views = rotations(equator, polar, np.float32(angle), poles)
        if command == "rotations":
            for m in views:
                print(" ".join(repr(float(v)) for v in m.reshape(-1)))
        elif command == "directions":
            for m in views:
                print(" ".join(repr(float(v)) for v in (m.astype(np.float64).T @ [1.0, 0.0, 0.0])))
        else:
            for line in sys.stdin.read().strip().split("\n"):
                print(pick([float(v) for v in line.split()], equator, polar, angle, poles))
    elif command == "instance":
        instance(json.load(sys.stdin))
    elif command == "silhouette":
        values = [float(v) for v in sys.argv[3:]]
        silhouette(int(sys.argv[2]), values[0], values[1:4], values[4:7], values[7:10])
    elif command == "dds":
        dds(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]))


main()
