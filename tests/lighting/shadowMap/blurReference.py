"""Reference for the two-pass blur: reads "width height" and the image's RGBA bytes in hexadecimal (rows
from the top) on standard input, and prints two lines of hexadecimal RGBA: the image after the horizontal
pass, then after the vertical pass. Each pass averages a texel with its two neighbours along its axis
(edge texels repeated, as clamped sampling reads them) and stores the result as an 8-bit target does."""
import sys


def blur(image, width, height, dx, dy):
    out = bytearray(len(image))
    for y in range(height):
        for x in range(width):
            for c in range(4):
                total = 0
                for step in (-1, 0, 1):
                    sx = min(max(x + step * dx, 0), width - 1)
                    sy = min(max(y + step * dy, 0), height - 1)
                    total += image[(sy * width + sx) * 4 + c]
                out[(y * width + x) * 4 + c] = int(total / 3.0 + 0.5)
    return out


def main():
    lines = sys.stdin.read().split()
    width, height = int(lines[0]), int(lines[1])
    image = bytes.fromhex(lines[2])
    assert len(image) == width * height * 4
    horizontal = blur(image, width, height, 1, 0)
    vertical = blur(horizontal, width, height, 0, 1)
    print(horizontal.hex())
    print(vertical.hex())


main()
