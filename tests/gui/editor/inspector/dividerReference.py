#!/usr/bin/env python3
"""Where an inspector row puts its caption and edit columns, computed on its own from the divider rule.

Each input line: "width margin dragX" (dragX "-" for no drag, the edit column keeping 0.35 of the width).
A drag to local x sets the edit column's fraction to clamp(width - x, 0, width) / width in single
precision. The column's width in pixels is width times that fraction, both single precision, truncated.
A row is 4 pixels narrower than the inspector (its group's right margin), while the column's width comes
from the inspector's. Each output line: the fraction as "%.6f", then the caption rectangle
(0, 0, row - pos - margin, 18) and the edit rectangle (row - pos + margin, 1, pos - margin, 17), "x y w h"
each, separated by ";".
"""
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


for line in sys.stdin:
    if not line.strip():
        continue
    width, margin, drag = line.split()
    width, margin = int(width), int(margin)
    fraction = f32(0.35)
    if drag != "-":
        d = min(max(width - int(drag), 0), width)
        fraction = f32(f32(d) / f32(width))
    pos = int(f32(f32(width) * fraction))
    row = width - 4
    caption = (0, 0, row - pos - margin, 18)
    edit = (row - pos + margin, 1, pos - margin, 17)
    print("%.6f;%s;%s" % (fraction, " ".join(map(str, caption)), " ".join(map(str, edit))))
