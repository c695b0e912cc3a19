#!/usr/bin/env python3
"""Prints the colours of a picture's pixels as "rrggbb" words, one for each "x,y" argument.

  pixelProbe.py PICTURE X,Y [X,Y ...]

With "blend FG_RRGGBBAA BG_RRGGBB" instead of a picture it prints the colour a foreground of that alpha
gives over the background, each channel rounded: fg * a + bg * (1 - a).
"""
import sys

from PIL import Image


def main(argv):
    if argv[0] == "blend":
        fg = [int(argv[1][i:i + 2], 16) for i in range(0, 8, 2)]
        bg = [int(argv[2][i:i + 2], 16) for i in range(0, 6, 2)]
        a = fg[3] / 255.0
        print("".join("%02x" % int(round(f * a + b * (1 - a))) for f, b in zip(fg[:3], bg)))
        return 0
    picture = Image.open(argv[0]).convert("RGB")
    words = []
    for point in argv[1:]:
        x, y = (int(v) for v in point.split(","))
        words.append("%02x%02x%02x" % picture.getpixel((x, y)))
    print(" ".join(words))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
