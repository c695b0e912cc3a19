#!/usr/bin/env python3
"""The "rrggbb" colour of one pixel of one frame of an Ogg Theora clip, as the video tests' reference
conversion (gfx/video/theoraReference.py, on ffmpeg's decoded planes) gives it.

  videoColour.py CLIP WIDTH HEIGHT FRAME X Y
"""
import os
import subprocess
import sys


def main(argv):
    clip, width, height, frame, x, y = argv[0], int(argv[1]), int(argv[2]), int(argv[3]), int(argv[4]), int(argv[5])
    reference = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gfx", "video",
                             "theoraReference.py")
    pictures = subprocess.run([sys.executable, reference, "clip", clip, "yuv420p", "4"], check=True,
                              stdout=subprocess.PIPE).stdout
    at = (frame * width * height + y * width + x) * 4
    blue, green, red = pictures[at], pictures[at + 1], pictures[at + 2]
    print("%02x%02x%02x" % (red, green, blue))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
