#!/usr/bin/env python3
"""The picture README's first window must show, drawn with PIL from what its lines ask for.

  firstWindowReference.py WIDTH HEIGHT OUT.png

A screen as large as the window, filled 30 40 60 and outlined 120 140 200 on its outermost pixels; over
it a panel at 220 160, 360 x 280, filled 210 180 90 and outlined 60 40 10.
"""
import sys

from PIL import Image, ImageDraw

width, height, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
image = Image.new("RGB", (width, height))
draw = ImageDraw.Draw(image)
# PIL's rectangles include both corners.
draw.rectangle([0, 0, width - 1, height - 1], fill=(30, 40, 60), outline=(120, 140, 200))
draw.rectangle([220, 160, 220 + 360 - 1, 160 + 280 - 1], fill=(210, 180, 90), outline=(60, 40, 10))
image.save(out)
