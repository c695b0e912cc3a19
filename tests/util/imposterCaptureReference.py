#!/usr/bin/python3
"""The colour an imposter capture makes of its two pictures, from the formulas alone with numpy.

  imposterCaptureReference.py separate <size> < pictures
      Two lines of hex: the picture over black and the picture over white (R, G, B a pixel, size x size).
      Prints the hex of the separated picture (R, G, B, A): per pixel c = sum(black) - sum(white) + 765;
      nothing drawn (c = 0) is 0, 0, 0, 0; otherwise each colour channel is black / (c / 765) in single
      precision, truncated and kept at most 255, and alpha c / 3, replaced from 85 up by 85 + (the next
      draw of the minimal standard generator seeded with size x size) mod 171.
  imposterCaptureReference.py filter <size> < picture
      One line of hex (R, G, B, A). Prints the hex of the filtered picture: pixels of alpha 85 or more as
      they are; the others clear, with the truncated average colour of the pixels of alpha 85 or more in
      the 13 x 13 window around them, counting rows and columns 0 to size - 2 only.
"""
import sys

import numpy as np

MODULUS = 2147483647


def park_miller(state):
    """One step as the engine takes it, in 32-bit arithmetic."""
    if state > 127773:
        state = 16807 * (state % 127773) - 2836 * (state // 127773)
        return state + MODULUS if state <= 0 else state
    product = (16807 * state) & 0xFFFFFFFF
    if product >= 1 << 31:
        product -= 1 << 32
    # C's remainder keeps the dividend's sign.
    remainder = abs(product) % MODULUS
    return -remainder if product < 0 else remainder


def separate(size, black, white):
    out = np.zeros((size, size, 4), dtype=np.uint8)
    state = size * size
    for y in range(size):
        for x in range(size):
            b, w = black[y, x].astype(int), white[y, x].astype(int)
            c = int(b.sum() - w.sum() + 765)
            if c == 0:
                continue
            a = np.float32(c) / np.float32(765.0)
            for k in range(3):
                out[y, x, k] = min(int(np.float32(b[k]) / a), 255)
            alpha = c // 3
            if alpha >= 85:
                state = park_miller(state)
                alpha = 85 + (state & 0xFFFFFFFF) % 171
            out[y, x, 3] = alpha
    return out


def filtered(size, picture):
    out = picture.copy()
    opaque = picture[:, :, 3] >= 85
    counted = opaque.copy()
    counted[size - 1, :] = False
    counted[:, size - 1] = False
    for y in range(size):
        for x in range(size):
            if opaque[y, x]:
                continue
            window = counted[max(y - 6, 0):y + 7, max(x - 6, 0):x + 7]
            colours = picture[max(y - 6, 0):y + 7, max(x - 6, 0):x + 7, :3][window].astype(int)
            out[y, x, :3] = colours.sum(axis=0) // len(colours) if len(colours) else 0
            out[y, x, 3] = 0
    return out


def main():
    command, size = sys.argv[1], int(sys.argv[2])
    lines = sys.stdin.read().split()
    if command == "separate":
        black = np.frombuffer(bytes.fromhex(lines[0]), dtype=np.uint8).reshape(size, size, 3)
        white = np.frombuffer(bytes.fromhex(lines[1]), dtype=np.uint8).reshape(size, size, 3)
        print(separate(size, black, white).tobytes().hex())
    else:
        picture = np.frombuffer(bytes.fromhex(lines[0]), dtype=np.uint8).reshape(size, size, 4)
        print(filtered(size, picture).tobytes().hex())


main()
