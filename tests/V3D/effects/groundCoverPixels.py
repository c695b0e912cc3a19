#!/usr/bin/env python3
"""Which pixels ground cover billboards cover, written from the billboard's description with the test's
view: the camera at the origin looks along +y with right +x and up +z, and the projection maps clip
x = x / 16, clip y = z / 4. A billboard at (x, y, z) of signed width w and height h spans x +- |w| / 2 and
z .. z + h, raised by the z offset. It is drawn when y is below the far distance, and passes the alpha
test while its fade 1 - clamp((d - dissolve) / (radius - dissolve)) (d the distance of its base from the
camera) stays above 84 / 255.

Input: "<width> <height> <dissolve> <radius> <z offset> <far>" then "<x> <y> <z> <w> <h>" per billboard
(floats in hex or decimal). Output: one line of a character per pixel, row after row: "1" covered (its centre more than a
quarter pixel inside a drawn quad), "0" clear (more than a quarter pixel outside every quad that may be
drawn), "?" otherwise.
"""
import math
import sys


def value(text):
    return float.fromhex(text) if "x" in text else float(text)


def main():
    lines = [l.split() for l in sys.stdin if l.strip()]
    width, height = int(lines[0][0]), int(lines[0][1])
    dissolve, radius, lift, far = (value(v) for v in lines[0][2:6])
    sure, maybe = [], []
    for x, y, z, w, h in ([value(v) for v in l] for l in lines[1:]):
        if y >= far:
            continue
        fade = 1.0 - min(max((math.sqrt(x * x + y * y + z * z) - dissolve) / (radius - dissolve), 0.0), 1.0)
        rect = ((x - abs(w) / 2) / 16, (x + abs(w) / 2) / 16, (z + lift) / 4, (z + lift + h) / 4)
        if abs(fade - 84 / 255) < 0.02:
            maybe.append(rect)
        elif fade > 84 / 255:
            sure.append(rect)
    mx, my = 0.5 / width, 0.5 / height  # a quarter pixel in clip units
    out = []
    for j in range(height):
        for i in range(width):
            # Direct3D 9 puts pixel centres on whole window coordinates.
            cx = 2.0 * i / width - 1.0
            cy = 1.0 - 2.0 * j / height
            state = "0"
            for x0, x1, y0, y1 in sure:
                if x0 + mx < cx < x1 - mx and y0 + my < cy < y1 - my:
                    state = "1"
                    break
            if state == "0":
                for x0, x1, y0, y1 in sure + maybe:
                    if x0 - mx < cx < x1 + mx and y0 - my < cy < y1 + my:
                        state = "?"
                        break
            out.append(state)
    print("".join(out))


main()
