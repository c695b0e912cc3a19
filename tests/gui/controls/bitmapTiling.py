#!/usr/bin/env python3
"""Pictures for the bitmap control tests, and what a tiled copy of one shows.

  bitmapTiling.py make OUT.png WIDTH HEIGHT
      writes a picture whose pixel (x, y) is red 4x, green 4y, blue 128 (so columns and rows differ)
  bitmapTiling.py tile PICTURE.png XS YS X,Y [X,Y ...]
      prints the "rrggbb" colour a copy tiled from start shift XS YS shows at local point X,Y: the
      picture's pixel ((X + XS) mod width, (Y + YS) mod height)
  bitmapTiling.py solid OUT.png WIDTH HEIGHT RRGGBB
      writes a picture of one opaque colour
  bitmapTiling.py quads OUT.png
      writes a 4 x 4 picture of four 2 x 2 quarters: red, green (top), blue, white (bottom)
"""
import sys

from PIL import Image


def main(argv):
    if argv[0] == "make":
        out, width, height = argv[1], int(argv[2]), int(argv[3])
        picture = Image.new("RGBA", (width, height))
        picture.putdata([((4 * x) % 256, (4 * y) % 256, 128, 255) for y in range(height) for x in range(width)])
        picture.save(out)
        return 0
    if argv[0] == "solid":
        fill = tuple(int(argv[4][i:i + 2], 16) for i in range(0, 6, 2)) + (255,)
        Image.new("RGBA", (int(argv[2]), int(argv[3])), fill).save(argv[1])
        return 0
    if argv[0] == "quads":
        picture = Image.new("RGBA", (4, 4))
        quarters = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)]
        picture.putdata([quarters[(y // 2) * 2 + x // 2] for y in range(4) for x in range(4)])
        picture.save(argv[1])
        return 0
    picture = Image.open(argv[1]).convert("RGB")
    xs, ys = int(argv[2]), int(argv[3])
    words = []
    for point in argv[4:]:
        x, y = (int(v) for v in point.split(","))
        colour = picture.getpixel(((x + xs) % picture.width, (y + ys) % picture.height))
        words.append("%02x%02x%02x" % colour)
    print(" ".join(words))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
