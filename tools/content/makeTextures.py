#!/usr/bin/python3
"""Writes the mission's textures as PNG files: noisy tiling ground layers, walls, crates, a soft particle
puff, a scorch decal and the water's ripple normals, each from a fixed seed so that every build makes the
same pictures.

  makeTextures.py OUTDIR FILE=PICTURE...    writes each named picture (see PICTURES) as FILE in OUTDIR
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw


def noisy(size, base, spread, seed):
    rng = random.Random(seed)
    image = Image.new("RGB", (size, size))
    pixels = image.load()
    for y in range(size):
        for x in range(size):
            k = rng.uniform(-spread, spread)
            pixels[x, y] = tuple(max(0, min(255, int(c + k))) for c in base)
    return image


def bricks(size, mortar, brick, seed):
    image = noisy(size, brick, 18, seed)
    draw = ImageDraw.Draw(image)
    rows = 8
    for r in range(rows + 1):
        y = r * size // rows
        draw.line([(0, y), (size, y)], fill=mortar, width=2)
        shift = (size // 8) if r % 2 else 0
        for c in range(5):
            x = shift + c * size // 4
            draw.line([(x, y), (x, y + size // rows)], fill=mortar, width=2)
    return image


def crate(size, seed):
    image = noisy(size, (150, 105, 50), 20, seed)
    draw = ImageDraw.Draw(image)
    edge = (90, 60, 25)
    draw.rectangle([0, 0, size - 1, size - 1], outline=edge, width=size // 12)
    draw.line([(0, 0), (size, size)], fill=edge, width=size // 16)
    draw.line([(size, 0), (0, size)], fill=edge, width=size // 16)
    return image


def puff(size):
    image = Image.new("RGBA", (size, size))
    pixels = image.load()
    half = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - half, y - half) / half
            a = max(0.0, 1.0 - d) ** 1.5
            pixels[x, y] = (255, 255, 255, int(255 * a))
    return image


def scorch(size, seed):
    rng = random.Random(seed)
    image = Image.new("RGBA", (size, size))
    pixels = image.load()
    half = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - half, y - half) / half
            a = max(0.0, 1.0 - d * d) * rng.uniform(0.7, 1.0)
            pixels[x, y] = (20, 15, 10, int(230 * a))
    return image


def crosshair(size):
    """A white cross with a dark outline and an open centre, on transparency."""
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    mid, gap = size // 2, size // 8
    for width, colour in ((4, (0, 0, 0, 200)), (2, (255, 255, 255, 255))):
        draw.line([(mid, 2), (mid, mid - gap)], fill=colour, width=width)
        draw.line([(mid, mid + gap), (mid, size - 3)], fill=colour, width=width)
        draw.line([(2, mid), (mid - gap, mid)], fill=colour, width=width)
        draw.line([(mid + gap, mid), (size - 3, mid)], fill=colour, width=width)
    return image


def ripples(size):
    """A normal map of crossing sine ripples, normals packed into 0..255."""
    image = Image.new("RGB", (size, size))
    pixels = image.load()
    for y in range(size):
        for x in range(size):
            dx = 0.25 * math.cos(2 * math.pi * 4 * x / size)
            dy = 0.25 * math.cos(2 * math.pi * 3 * y / size)
            n = (-dx, -dy, 1.0)
            length = math.sqrt(sum(c * c for c in n))
            pixels[x, y] = tuple(int((c / length * 0.5 + 0.5) * 255) for c in n)
    return image


PICTURES = {
    "grass": lambda: noisy(128, (70, 120, 40), 22, 1),
    "rock": lambda: noisy(128, (120, 112, 100), 30, 2),
    "wall": lambda: bricks(128, (200, 195, 180), (150, 70, 50), 3),
    "floor": lambda: noisy(64, (110, 90, 70), 12, 4),
    "crate": lambda: crate(64, 5),
    "metal": lambda: noisy(64, (90, 95, 105), 10, 6),
    "puff": lambda: puff(32),
    "scorch": lambda: scorch(64, 7),
    "ripples": lambda: ripples(64),
    "crosshair": lambda: crosshair(32),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for pair in sys.argv[2:]:
        name, picture = pair.split("=")
        PICTURES[picture]().save(os.path.join(out, name))


if __name__ == "__main__":
    main()
