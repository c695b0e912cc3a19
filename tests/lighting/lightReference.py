#!/usr/bin/python3
"""Reference answers for the light manager's tests, worked out in 32-bit floats with numpy.

  lightReference.py score     lines "light KIND R G B BRIGHTNESS X Y Z RANGE PRIORITY SUN" and
                              "sphere X Y Z RADIUS"; prints, for each sphere, one line with the score of
                              every light in input order (KIND 0 point, 1 spot, 2 vector; SUN 1 marks the sun)
  lightReference.py consts    lines "light KIND R G B A BRIGHTNESS PX PY PZ DX DY DZ RANGE OUTER AR AG AB AA"
                              (a draw's lights in slot order; directions of any length); prints the constants:
                              three position rows, four colours, the inverse squared radii, three direction
                              rows, the spot angles and the ambient colour, one register (four numbers) a line
  lightReference.py bits HEX  reads two flags and four colour bytes from the bit stream whose bytes are HEX
                              (bit b of the stream is bit b mod 8 of byte b / 8) and prints them
"""
import sys

import numpy as np

f32 = np.float32
FLT_MAX = np.finfo(np.float32).max


def score(light, sphere):
    kind, r, g, b, brightness, x, y, z, rng, priority, sun = light
    if kind in (0, 1):
        luminance = f32(0.2125) * f32(r) + f32(0.7154) * f32(g) + f32(0.0721) * f32(b)
        strength = luminance * f32(brightness)
        d = np.array([sphere[0], sphere[1], sphere[2]], dtype=np.float32) - np.array([x, y, z], dtype=np.float32)
        distance_sq = f32(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
        reach = f32(rng) + f32(sphere[3])
        overlap = reach * reach - distance_sq
        attenuation = f32(0) if overlap <= 0 else min(overlap / f32(1000000.0), f32(1))
        return f32(priority) * strength * attenuation
    return FLT_MAX if sun else f32(0)


def scores(lines):
    lights, out = [], []
    for line in lines:
        words = line.split()
        if not words:
            continue
        numbers = [float(w) for w in words[1:]]
        if words[0] == "light":
            lights.append(numbers)
        else:
            out.append(" ".join(repr(float(score(light, numbers))) for light in lights))
    return out


def consts(lines):
    positions = np.zeros((3, 4), dtype=np.float32)
    directions = np.zeros((3, 4), dtype=np.float32)
    colours = np.zeros((4, 4), dtype=np.float32)
    inv_radius_sq = np.zeros(4, dtype=np.float32)
    spot_angles = np.full(4, -1.0, dtype=np.float32)
    ambient = np.array([0, 0, 0, 1], dtype=np.float32)
    lights = [[float(w) for w in line.split()[1:]] for line in lines if line.strip()]
    for i, light in enumerate(lights[:4]):
        kind, r, g, b, a, brightness = light[0:6]
        positions[:, i] = light[6:9]
        direction = np.array(light[9:12], dtype=np.float32)
        directions[:, i] = direction / np.linalg.norm(direction)
        colours[i] = np.array([r, g, b, a], dtype=np.float32) * f32(brightness)
        rng = f32(light[12])
        with np.errstate(divide="ignore", over="ignore"):
            inverse = f32(1) / (rng * rng)
        inv_radius_sq[i] = inverse if np.isfinite(inverse) else FLT_MAX
        if kind == 1:
            spot_angles[i] = np.cos(f32(light[13]) * f32(0.5) * f32(np.pi) / f32(180))
        if i == 0:
            ambient = np.array(light[14:18], dtype=np.float32)
    rows = list(positions) + list(colours) + [inv_radius_sq] + list(directions) + [spot_angles, ambient]
    return [" ".join(repr(float(v)) for v in row) for row in rows]


def bits(hex_bytes):
    data = bytes.fromhex(hex_bytes)
    stream = [(data[i // 8] >> (i % 8)) & 1 for i in range(len(data) * 8)]

    def read(count, at):
        return sum(stream[at + i] << i for i in range(count)), at + count

    at = 0
    represented, at = read(1, at)
    include, at = read(1, at)
    colour = []
    for _ in range(4):
        value, at = read(8, at)
        colour.append(value)
    return ["%d %d %s" % (represented, include, " ".join(str(c) for c in colour))]


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "score":
        result = scores(sys.stdin.read().splitlines())
    elif mode == "consts":
        result = consts(sys.stdin.read().splitlines())
    else:
        result = bits(sys.argv[2])
    print("\n".join(result))
