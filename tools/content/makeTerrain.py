#!/usr/bin/python3
"""Writes the mission's terrain file (".ter", version 7): a valley of rolling hills around a lake basin,
painted with two layers, grass on the gentle slopes and rock on the steep ones and the heights.

  makeTerrain.py OUT.ter [SIZE]     SIZE samples a side (a power of two, default 256)

Heights are stored as 11.5 fixed point (a thirty-second of a unit); the layer map holds one material index a
sample, in the order of the names at the end of the file.
"""
import math
import struct
import sys

LAYERS = ["grass", "rock"]


def pack_string(text):
    data = text.encode("latin-1")
    return bytes([len(data)]) + data


def height_at(x, y, size):
    """Units above the terrain's floor at sample (x, y): hills on a slope, a basin for the lake at the centre."""
    u, v = x / size, y / size
    hills = 6.0 * math.sin(u * 2 * math.pi * 3) * math.cos(v * 2 * math.pi * 2) + 3.0 * math.sin((u + v) * 11.0)
    rim = 40.0 * (max(abs(u - 0.5), abs(v - 0.5)) ** 2) * 4  # the valley walls rise towards the edges
    dx, dy = u - 0.5, v - 0.62
    basin = -14.0 * math.exp(-(dx * dx + dy * dy) / 0.006)  # the lake's bed, below the water's level
    return 30.0 + hills + rim + basin


def terrain_bytes(size):
    heights = [[height_at(x, y, size) for x in range(size)] for y in range(size)]
    out = bytearray(struct.pack("<BI", 7, size))
    layer_bytes = bytearray()
    for y in range(size):
        for x in range(size):
            out += struct.pack("<H", max(0, min(0xFFFF, int(round(heights[y][x] * 32)))))
    for y in range(size):
        for x in range(size):
            h = heights[y][x]
            slope = abs(heights[y][(x + 1) % size] - h) + abs(heights[(y + 1) % size][x] - h)
            layer_bytes.append(1 if slope > 0.9 or h > 52.0 else 0)
    out += layer_bytes
    out += struct.pack("<I", len(LAYERS)) + b"".join(pack_string(n) for n in LAYERS)
    return bytes(out)


def main():
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    with open(sys.argv[1], "wb") as f:
        f.write(terrain_bytes(size))


if __name__ == "__main__":
    main()
