#!/usr/bin/env python3
"""The four vertices of a particle's quad in single precision, written from the quad builders'
description, as the 24-byte vertices of the position-colour-texture layout (colour bytes B, G, R, A).

Each input line (numbers may be hexadecimal floats):
  <kind> <world 16, row-major> <camera 3> <ambient r g b a> <ambient factor> <orientOnVelocity 0|1>
         <align direction 3> <position 3> <velocity 3> <orientDir 3> <colour 4> <size> <age> <spin>
kind is billboard, oriented or aligned. Prints the 96 bytes of the quad in hexadecimal, with the default
texture coordinates (0, 0), (0, 1), (1, 1), (1, 0).
"""
import struct
import sys

import numpy as np

f32 = np.float32
SPIN_TO_RADIANS = 1.745329427649267e-05


def num(text):
    return float.fromhex(text) if "x" in text.lower() else float(text)


def vec(values):
    return np.array([f32(v) for v in values], dtype=np.float32)


def cross(a, b):
    return vec([a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]])


def length(v):
    return np.sqrt(f32(f32(v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]), dtype=np.float32)


def scaled_to(v, width):
    n = length(v)
    return v * (width / n) if n > f32(0) else vec([0, 0, 0])


def color_bytes(c):
    c = [min(max(f32(x), f32(0)), f32(1)) for x in c]
    r, g, b, a = (int(f32(x * f32(255.0)) + f32(0.5)) for x in c)
    return bytes([b, g, r, a])


def quad(kind, world, cam, ambient, factor, on_velocity, align, pos, vel, orient, color, size, age, spin):
    width = size * f32(0.5)
    if kind == "billboard":
        angle = f32(float(age) * float(spin) * SPIN_TO_RADIANS)
        sy, cy = np.sin(angle, dtype=np.float32), np.cos(angle, dtype=np.float32)
        amb = ambient * factor
        if any(x < 0 or x > 1 for x in amb):
            amb = np.clip(amb, f32(0), f32(1))
        col = color * amb if factor > 0 else color
        points = []
        for bx, bz in ((-1, 1), (-1, -1), (1, -1), (1, 1)):
            v = vec([cy * f32(bx) - sy * f32(bz), 0, sy * f32(bx) + cy * f32(bz)])
            # The transpose of the world matrix: its columns as rows.
            rotated = vec([f32(f32(world[0][r] * v[0] + world[1][r] * v[1]) + world[2][r] * v[2]) for r in range(3)])
            points.append(pos + rotated * width)
    elif kind == "oriented":
        col = color * ambient * factor if factor > 0 else color
        direction = vel if on_velocity else orient
        if on_velocity and float(vel @ vel) == 0.0:
            points = [pos] * 4
        else:
            side = scaled_to(cross(pos - cam, direction), width)
            direction = scaled_to(direction, width)
            start, end = pos - direction, pos + direction
            points = [start + side, start - side, end - side, end + side]
    else:
        col = color
        ref = vec([0, 0, 1]) if abs(align[1]) > f32(0.9) else vec([0, 1, 0])
        right = scaled_to(cross(ref, align), width)
        direction = scaled_to(align, width)
        start, end = pos - direction, pos + direction
        points = [start + right, start - right, end - right, end + right]
    out = b""
    for p, uv in zip(points, ((0, 0), (0, 1), (1, 1), (1, 0))):
        out += struct.pack("<fff", *[float(x) for x in p]) + color_bytes(col) + struct.pack("<ff", *uv)
    return out


def main():
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        v = [num(x) for x in parts[1:]]
        world = np.array(v[0:16], dtype=np.float32).reshape(4, 4)
        out = quad(parts[0], world, vec(v[16:19]), vec(v[19:23]), f32(v[23]), v[24] != 0, vec(v[25:28]),
                   vec(v[28:31]), vec(v[31:34]), vec(v[34:37]), vec(v[37:41]), f32(v[41]), int(v[42]), f32(v[43]))
        print(out.hex())


main()
