#!/usr/bin/env python3
"""Independent reference for the shadow tap-rotation texels.

Usage: tapRotationReference.py SEED
Prints one line per texel, row by row: "red green ambiguous", where the angle comes from the minimal
standard (Park-Miller) generator: state = 16807 * state mod (2^31 - 1), value * 2^-31 * 2 pi, and red and
green are (sin + 1) / 2 * 255 and (cos + 1) / 2 * 255 truncated. Arithmetic follows single precision;
"ambiguous" is 1 where the exact value lies so close to a whole number that rounding of the sine may move
the byte by one.
"""
import math
import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def main():
    state = int(sys.argv[1])
    two_pi = f32(2.0 * math.pi)
    scale = f32(2.0 ** -31)
    for _ in range(64 * 64):
        state = (16807 * state) % 2147483647
        angle = f32(f32(float(state)) * scale)
        angle = f32(angle * two_pi)
        out = []
        ambiguous = 0
        for wave in (math.sin, math.cos):
            exact = (wave(angle) + 1.0) * 0.5 * 255.0
            value = f32(f32(f32(f32(wave(angle)) + 1.0) * 0.5) * 255.0)
            out.append(int(value))
            if abs(exact - round(exact)) < 1e-3:
                ambiguous = 1
        print(out[0], out[1], ambiguous)


if __name__ == "__main__":
    main()
