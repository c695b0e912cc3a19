#!/usr/bin/python3
"""Writes 4x4 PNG textures of one colour each with PIL, as skin tests need them.

  skinTextures.py DIRECTORY NAME:COLOUR...   writes DIRECTORY/NAME.png filled with COLOUR (a PIL colour name)
"""
import os
import sys

from PIL import Image


def main():
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for entry in sys.argv[2:]:
        name, colour = entry.rsplit(":", 1)
        Image.new("RGB", (4, 4), colour).save(os.path.join(directory, name + ".png"))


if __name__ == "__main__":
    main()
