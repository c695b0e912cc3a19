#!/usr/bin/env python3
"""The launcher particle test's outside side (PIL).

  particleShot.py texture <path>   writes an opaque white 8 x 8 PNG, the particles' texture
  particleShot.py lit <png>        prints the image size and the box (left top right bottom, inclusive)
                                   of the pixels whose green channel is above 128; "none" when there is none
"""
import sys
from PIL import Image


def main():
    what, path = sys.argv[1], sys.argv[2]
    if what == "texture":
        Image.new("RGBA", (8, 8), (255, 255, 255, 255)).save(path)
        return
    image = Image.open(path).convert("RGB")
    green = image.getchannel("G").point(lambda v: 255 if v > 128 else 0)
    box = green.getbbox()
    print(image.width, image.height)
    print("none" if box is None else "%d %d %d %d" % (box[0], box[1], box[2] - 1, box[3] - 1))


main()
