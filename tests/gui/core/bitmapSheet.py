#!/usr/bin/env python3
"""Draws a bitmap-array sheet with PIL and prints the cells it drew, one "x y w h" line each in reading order.

  bitmapSheet.py OUT.png SEPARATOR [--open] BAND [BAND ...]

SEPARATOR is RRGGBBAA. A BAND is "HEIGHT:CELL,CELL,...", a CELL "WIDTH[xHEIGHT]=RRGGBBAA": a one-colour
rectangle, as high as the band unless it says otherwise (a band's first cell always is). The sheet has a
separator row on top and one below every band (not below the last with --open, whose cells then reach the
bottom edge); a band's cells start at column 0, each followed by one separator column.
"""
import sys

from PIL import Image


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in range(0, 8, 2))


def main(argv):
    out, separator = argv[0], colour(argv[1])
    rest = argv[2:]
    open_bottom = "--open" in rest
    bands = []
    for entry in (a for a in rest if a != "--open"):
        height, cells = entry.split(":")
        parsed = []
        for cell in cells.split(","):
            size, fill = cell.split("=")
            width, _, cell_height = size.partition("x")
            parsed.append((int(width), int(cell_height) if cell_height else int(height), colour(fill)))
        assert parsed[0][1] == int(height), "a band's first cell spans the band"
        bands.append((int(height), parsed))

    width = max(sum(w + 1 for w, _, _ in cells) for _, cells in bands)
    height = 1 + sum(h + 1 for h, _ in bands) - (1 if open_bottom else 0)
    sheet = Image.new("RGBA", (width, height), separator)
    rects = []
    y = 1
    for band_height, cells in bands:
        x = 0
        for w, h, fill in cells:
            for j in range(h):
                for i in range(w):
                    sheet.putpixel((x + i, y + j), fill)
            rects.append((x, y, w, h))
            x += w + 1
        y += band_height + 1
    sheet.save(out)
    for r in rects:
        print("%d %d %d %d" % r)


if __name__ == "__main__":
    main(sys.argv[1:])
