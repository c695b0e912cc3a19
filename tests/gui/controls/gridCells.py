#!/usr/bin/env python3
"""Prints which cells of a grid a frame draws, one line per case read from standard input.

Each input line: grid offset x y, scroll parent offset x y, header width height, cell width height,
columns rows, update rectangle x y width height (all canvas pixels). The output line lists "column,row"
words in drawing order (rows, then columns), or "-" for none.

The grid's column headers stay at the parent's top: when that strip meets the update rectangle, the
cells' clip starts one pixel above the strip's bottom; the row-header strip pushes the clip's left edge
to its right side. Rows and columns are visited while they reach the update rectangle.
"""
import sys


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return max(ax, bx) < min(ax + aw, bx + bw) and max(ay, by) < min(ay + ah, by + bh)


def cells(gx, gy, px, py, hx, hy, cw, ch, cols, rows, ux, uy, uw, uh):
    clip = [ux, uy, uw, uh]
    if hy > 0:
        if overlap((px + hx, py, uw, hy), tuple(clip)):
            clip[1] = py + hy - 1
        gy += hy
    if hx > 0:
        left = px + hx
        if clip[0] < left:
            clip[2] -= left - clip[0]
            clip[0] = left
        gx += hx
    out = []
    for r in range(rows):
        top = gy + r * ch
        if top + ch < uy:
            continue
        if top >= uy + uh:
            break
        for c in range(cols):
            left = gx + c * cw
            if left + cw < ux:
                continue
            if left >= ux + uw:
                break
            if overlap((left, top, cw, ch), tuple(clip)):
                out.append("%d,%d" % (c, r))
    return out


def main():
    for line in sys.stdin:
        values = [int(v) for v in line.split()]
        if not values:
            continue
        found = cells(*values)
        print(" ".join(found) if found else "-")
    return 0


if __name__ == "__main__":
    sys.exit(main())
