#!/usr/bin/env python3
"""Draws a window's frame as the window rules place the 23 cells of its sheet, each one colour, and compares
it with a screen shot: prints the number of pixels that differ by more than 2 in a channel, then the first few.

  windowFrameReference.py SHOT X Y WIDTH HEIGHT FILL CELLS

FILL is RRGGBB (the interior); CELLS is 23 "w,h,RRGGBB" words joined by ";" in index order.
"""
import sys

from PIL import Image


def main(argv):
    shot = Image.open(argv[0]).convert("RGB")
    x0, y0, w, h = (int(v) for v in argv[1:5])
    fill = tuple(int(argv[5][i:i + 2], 16) for i in range(0, 6, 2))
    cells = []
    for word in argv[6].split(";"):
        cw, ch, colour = word.split(",")
        cells.append((int(cw), int(ch), tuple(int(colour[i:i + 2], 16) for i in range(0, 6, 2))))

    want = Image.new("RGB", (w, h), (0, 0, 0))

    def box(x, y, bw, bh, colour):
        for j in range(max(y, 0), min(y + bh, h)):
            for i in range(max(x, 0), min(x + bw, w)):
                want.putpixel((i, j), colour)

    def put(index, x, y, bw=None, bh=None):
        cw, ch, colour = cells[index]
        box(x, y, cw if bw is None else bw, ch if bh is None else bh, colour)

    left, right, middle = cells[12], cells[13], cells[14]
    edge_l, edge_r, corner_bl, bottom, corner_br = cells[18], cells[19], cells[20], cells[21], cells[22]
    # Interior first, then the title bar, the sides, the bottom corners and edge.
    box(edge_l[0], middle[1], w - edge_l[0] - edge_r[0], h - middle[1] - bottom[1], fill)
    put(12, 0, 0)
    put(13, w - right[0], 0)
    put(14, left[0], 0, w - left[0] - right[0], middle[1])
    put(18, 0, left[1], edge_l[0], h - left[1] - corner_bl[1])
    put(19, w - edge_r[0], right[1], edge_r[0], h - right[1] - corner_br[1])
    put(20, 0, h - corner_bl[1])
    put(22, w - corner_br[0], h - corner_br[1])
    put(21, corner_bl[0], h - bottom[1], w - corner_bl[0] - corner_br[0], bottom[1])
    # Left-justified buttons from the right edge, 2 pixels apart: close, maximise, minimise.
    bw = cells[0][0]
    put(0, w - bw, 0)
    put(3, w - bw - (bw + 2), 0)
    put(9, w - bw - 2 * (bw + 2), 0)

    bad = []
    for j in range(h):
        for i in range(w):
            a = shot.getpixel((x0 + i, y0 + j))
            b = want.getpixel((i, j))
            if max(abs(p - q) for p, q in zip(a, b)) > 2:
                bad.append("%d,%d:%02x%02x%02x/%02x%02x%02x" % ((i, j) + a + b))
    print(len(bad), " ".join(bad[:8]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
