#!/usr/bin/env python3
"""Tooltip boxes, two ways.

  tooltipBox.py rule     stdin lines "hoverX hoverY screenW screenH charWidth lineHeight text" (the text with
                         "\\n" for line breaks): where the rule puts the box, "x y w h" a line. The text is
                         split at line breaks (runs of them make one; a leading one an empty first line); the
                         box is 8 wider than the widest line and 4 taller than the lines, 20 below the hover
                         point, moved left of the screen's right edge and above the hover point when it would
                         come within 5 pixels of the right or bottom edge.
  tooltipBox.py find PNG rrggbb
                         the bounding box "x y w h" of the pixels of that colour in the image (PIL), or "none".
"""
import re
import sys


def lines_of(text):
    if text == "":
        return []
    parts = re.split(r"\n+", text)
    if parts and parts[-1] == "":
        parts.pop()
    return parts


def rule():
    for line in sys.stdin:
        if not line.strip():
            continue
        hx, hy, sw, sh, cw, lh, text = line.rstrip("\n").split(" ", 6)
        hx, hy, sw, sh, cw, lh = map(int, (hx, hy, sw, sh, cw, lh))
        lines = lines_of(text.replace("\\n", "\n"))
        w = max((len(l) * cw for l in lines), default=0) + 8
        h = len(lines) * lh + 4
        x, y = hx, hy + 20
        if sw < x + w + 5:
            x = sw - w - 5
        if sh < y + h + 5:
            y = hy - h - 5
        print(x, y, w, h)


def find(path, colour):
    from PIL import Image

    image = Image.open(path).convert("RGB")
    want = tuple(int(colour[i : i + 2], 16) for i in (0, 2, 4))
    xs, ys = [], []
    width, height = image.size
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            if pixels[x, y] == want:
                xs.append(x)
                ys.append(y)
    if not xs:
        print("none")
    else:
        print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


if sys.argv[1] == "rule":
    rule()
else:
    find(sys.argv[2], sys.argv[3])
