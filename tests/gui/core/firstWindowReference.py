#!/usr/bin/env python3
"""The picture README's first window must show, drawn with PIL from what its lines ask for.

  firstWindowReference.py WIDTH HEIGHT OUT.png [FONT.uft]

A screen as large as the window, filled 30 40 60 and outlined 120 140 200 on its outermost pixels; over
it a panel at 220 160, 360 x 280, filled 210 180 90 and outlined 60 40 10. With the font's cache file,
the panel's text control at 20 20 in it, 120 x 24, says "Hello" in 40 20 0: left-justified and centred
on the font's height, its glyphs composited from the file's own sheets as the glyph batcher draws them.
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gfx", "D3D9"))
import textReference  # noqa: E402

width, height, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
image = Image.new("RGB", (width, height))
draw = ImageDraw.Draw(image)
# PIL's rectangles include both corners.
draw.rectangle([0, 0, width - 1, height - 1], fill=(30, 40, 60), outline=(120, 140, 200))
draw.rectangle([220, 160, 220 + 360 - 1, 160 + 280 - 1], fill=(210, 180, 90), outline=(60, 40, 10))
if len(sys.argv) > 4:
    font = sys.argv[4]
    box_x, box_y, box_w, box_h = 220 + 20, 160 + 20, 120, 24
    font_height = textReference.read_font(font)[4]
    top = box_y + ((box_h - font_height) >> 1 if box_h >= font_height else -((font_height - box_h) >> 1))
    picture = [[[float(c) for c in image.getpixel((x, y))] for x in range(width)] for y in range(height)]
    textReference.composite(font, "Hello", box_x, top, (40, 20, 0), picture)
    image = Image.new("RGB", (width, height))
    image.putdata([tuple(min(255, max(0, int(round(c)))) for c in pixel) for row in picture for pixel in row])
image.save(out)
