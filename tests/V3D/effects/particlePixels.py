#!/usr/bin/env python3
"""Which pixels camera-facing particle quads cover, written from the billboard's description with the
test's matrices: the quad of a particle at (x, y, z) with size s spans x +- s/2 and z +- s/2 on screen
(clip x = x, clip y = z), the frame being <width> x <height> pixels with centres on whole window coordinates, as Direct3D 9
places them.

Input: "<width> <height>" then one line "<x> <y> <z> <size>" per particle. Output: one line of a character
per pixel, row after row: "1" covered (its centre more than a quarter pixel inside some quad), "0" clear
(its centre more than a quarter pixel outside every quad), "?" near an edge.
"""
import sys

import numpy as np


def main():
    lines = [l.split() for l in sys.stdin if l.strip()]
    width, height = int(lines[0][0]), int(lines[0][1])
    quads = [[np.float32(float.fromhex(v) if "x" in v else float(v)) for v in l] for l in lines[1:]]
    margin_x, margin_y = 0.5 / width, 0.5 / height  # a quarter pixel in clip units
    out = []
    for j in range(height):
        for i in range(width):
            # Direct3D 9 puts pixel centres on whole window coordinates.
            cx = 2.0 * i / width - 1.0
            cy = 1.0 - 2.0 * j / height
            state = "0"
            for x, _, z, s in quads:
                h = float(s) * 0.5
                dx = h - abs(cx - float(x))
                dy = h - abs(cy - float(z))
                if dx > margin_x and dy > margin_y:
                    state = "1"
                    break
                if dx > -margin_x and dy > -margin_y:
                    state = "?"
            out.append(state)
    print("".join(out))


main()
