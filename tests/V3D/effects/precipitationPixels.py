#!/usr/bin/env python3
"""Which atlas frame each pixel of camera-facing drop quads shows, written from the drop's description with
the test's matrices: a drop at (x, z) on screen (clip x = x, clip y = z) with half size s spans x +- s and
z +- s, the frame being <width> x <height> pixels with centres on whole window coordinates, as Direct3D 9
places them.

Input: "quads <width> <height>" then one line "<x> <z> <s> <frame>" per drop. Output: one line of a
character per pixel, row after row: the frame's digit (its centre more than a pixel inside a quad, clear of
the frame's filtered edge), "." clear (more than a quarter pixel outside every quad), "?" otherwise.
"""
import sys


def main():
    lines = [l.split() for l in sys.stdin if l.strip()]
    width, height = int(lines[0][1]), int(lines[0][2])
    quads = [(float(x), float(z), float(s), f) for x, z, s, f in lines[1:]]
    inner_x, inner_y = 2.0 / width, 2.0 / height  # a pixel in clip units
    outer_x, outer_y = 0.5 / width, 0.5 / height  # a quarter pixel
    out = []
    for j in range(height):
        for i in range(width):
            cx = 2.0 * i / width - 1.0
            cy = 1.0 - 2.0 * j / height
            state = "."
            for x, z, s, frame in quads:
                dx, dy = s - abs(cx - x), s - abs(cy - z)
                if dx > inner_x and dy > inner_y:
                    state = frame
                    break
                if dx > -outer_x and dy > -outer_y:
                    state = "?"
            out.append(state)
    print("".join(out))


main()
