#!/usr/bin/env python3
"""Which option arrow of a game list options row a click at a local x lands on.

  gameListArrows.py COLUMN_SPLIT HIT_RIGHT RIGHT_PAD ARROW_WIDTH SCALE X [X ...]

prints one word per X: "left" when ColumnSplit * scale <= x <= that + arrow width, "right" when
(HitAreaLowerRight x - RightPad) * scale - arrow width <= x <= (HitAreaLowerRight x - RightPad) * scale,
else "none" (both ends of each arrow count).
"""
import sys


def main(argv):
    split, hit_right, pad, width, scale = (float(v) for v in argv[:5])
    left_start = split * scale
    right_end = (hit_right - pad) * scale
    words = []
    for x in (float(v) for v in argv[5:]):
        if left_start <= x <= left_start + width:
            words.append("left")
        elif right_end - width <= x <= right_end:
            words.append("right")
        else:
            words.append("none")
    print(" ".join(words))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
