#!/usr/bin/env python3
"""Where a one-line text edit starts its text, and the glyph blocks a screen shot shows there.

  textEditReference.py start X WIDTH PAD JUSTIFY ADVANCE LENGTH CURSOR FOCUSED
      prints the x at which the text starts: justified (left, right or center) inside the rectangle with
      PAD pixels of padding, then, when focused, moved by a quarter of the width when the cursor would
      leave the padded area (the text's end goes to the right edge when that is nearer), for a text of
      LENGTH characters each ADVANCE wide with the cursor before character CURSOR.

  textEditReference.py blocks SHOT Y X0 X1 START ADVANCE PATTERN
      compares row Y of the picture between X0 and X1 (inclusive) with the text PATTERN drawn from START:
      each character but the blank lights ADVANCE pixels in white. Prints "ok" or the first columns that
      differ.
"""
import sys

from PIL import Image


def start(x, width, pad, justify, advance, length, cursor, focused):
    pad = pad or 3
    text_width = length * advance
    right = x + width
    if justify == "right":
        tx = right - pad - text_width
    elif justify == "center":
        tx = x + (width - text_width) // 2
    else:
        tx = x + pad
    if not focused:
        return tx
    before = cursor * advance
    at_cursor = advance if cursor < length else pad
    quarter = width // 4
    if tx + before + at_cursor >= right - pad:
        tx = right - pad - text_width if before + quarter > text_width else tx - quarter
    elif tx + before < x + pad:
        tx = x + pad if before - quarter < 0 else tx + quarter
    return tx


def blocks(shot, y, x0, x1, begin, advance, pattern):
    picture = Image.open(shot).convert("RGB")
    wrong = []
    for x in range(x0, x1 + 1):
        index = (x - begin) // advance if x >= begin else -1
        lit = 0 <= index < len(pattern) and pattern[index] != " "
        white = picture.getpixel((x, y)) == (255, 255, 255)
        if lit != white:
            wrong.append("%d:%s" % (x, "lit" if lit else "dark"))
    return "ok" if not wrong else " ".join(wrong[:8])


def main(argv):
    if argv[0] == "start":
        x, width, pad = int(argv[1]), int(argv[2]), int(argv[3])
        justify, advance, length, cursor = argv[4], int(argv[5]), int(argv[6]), int(argv[7])
        print(start(x, width, pad, justify, advance, length, cursor, argv[8] == "1"))
    elif argv[0] == "blocks":
        print(blocks(argv[1], int(argv[2]), int(argv[3]), int(argv[4]), int(argv[5]), int(argv[6]), argv[7]))
    else:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
