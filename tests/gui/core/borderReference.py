#!/usr/bin/env python3
"""The pixels the shared drawing routines must leave, computed from their tables on their own.

  borderReference.py lines STYLE X Y W H FILL BORDER BORDERNA BEVELHL BEVELLL WIDTH HEIGHT BACKGROUND
      STYLE: bevelled, raised, lowered, filled (an outline in BORDER round a FILL inside) or 1 to 5 (the
      border styles); colours are RRGGBB.
  borderReference.py bitmap KIND FACE X Y W H WIDTH HEIGHT BACKGROUND CELL [CELL ...]
      KIND: eight (the eight-piece frame), sizable or fixed (FACE is the face); each CELL is "x,y,w,h,RRGGBB",
      the sheet's cells in order. Every cell has one colour, so whatever part of it is drawn, stretched or
      not, shows that colour.

Prints HEIGHT lines of WIDTH colours.
"""
import sys

WHITE, BLACK = "ffffff", "000000"


class Picture:
    def __init__(self, width, height, background):
        self.w, self.h = width, height
        self.px = [[background] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.put(i, j, c)

    def outline(self, x, y, w, h, c):
        for i in range(x, x + w):
            self.put(i, y, c)
            self.put(i, y + h - 1, c)
        for j in range(y, y + h):
            self.put(x, j, c)
            self.put(x + w - 1, j, c)

    def line(self, a, b, c):
        # Lines run between pixel centres and cover both ends.
        (x1, y1), (x2, y2) = a, b
        assert x1 == x2 or y1 == y2
        for j in range(min(y1, y2), max(y1, y2) + 1):
            for i in range(min(x1, x2), max(x1, x2) + 1):
                self.put(i, j, c)

    def text(self):
        return "\n".join(" ".join(row) for row in self.px) + "\n"


def lines(args):
    style = args[0]
    x, y, w, h = map(int, args[1:5])
    fill, border, border_na, bevel_hl, bevel_ll = args[5:10]
    pic = Picture(int(args[10]), int(args[11]), args[12])
    l, t, r, b = x, y, x + w - 1, y + h - 1
    L = pic.line
    if style == "bevelled":
        pic.fill(x, y, w, h, fill)
        L((l, t), (l, b - 1), WHITE)
        L((l, t), (r - 1, t), WHITE)
        L((l, b), (r, b), BLACK)
        L((r, b - 1), (r, t), BLACK)
        L((l + 1, b - 1), (r - 1, b - 1), border)
        L((r - 1, b - 2), (r - 1, t + 1), border)
    elif style == "raised":
        pic.fill(x, y, w, h, fill)
        L((l + 1, t + 1), (l + 1, b), border)
        L((l + 1, t + 1), (r, t + 1), border)
        L((l + 2, b), (r, b), border)
        L((r, t + 2), (r, b - 1), border)
    elif style == "lowered":
        pic.fill(x, y, w, h, fill)
        L((l + 1, b), (r, b), border)
        L((r, t + 1), (r, b - 1), border)
        L((l + 1, t + 1), (l + 1, b - 1), border)
        L((l + 2, t + 1), (r - 1, t + 1), border)
    elif style in ("filled", "5"):
        pic.outline(x, y, w, h, border)
        pic.fill(x + 1, y + 1, w - 2, h - 2, fill)
    elif style == "1":
        pic.outline(x, y, w, h, border)
    elif style == "2":
        L((l + 1, t + 1), (l + 1, b - 2), bevel_hl)
        L((l + 2, t + 1), (r - 2, t + 1), bevel_hl)
        L((r, t), (r, b), bevel_hl)
        L((l, b), (r - 1, b), bevel_hl)
        L((l, t), (r - 1, t), border_na)
        L((l, t + 1), (l, b - 1), border_na)
        L((l + 1, b - 1), (r - 1, b - 1), border_na)
        L((r - 1, t + 1), (r - 1, b - 2), border_na)
    elif style == "3":
        L((l, b), (r, b), bevel_hl)
        L((r, t), (r, b - 1), bevel_hl)
        L((l + 1, b - 1), (r - 1, b - 1), fill)
        L((r - 1, t + 1), (r - 1, b - 2), fill)
        L((l, t), (l, b - 1), border_na)
        L((l + 1, t), (r - 1, t), border_na)
        L((l + 1, t + 1), (l + 1, b - 2), bevel_ll)
        L((l + 2, t + 1), (r - 2, t + 1), bevel_ll)
    elif style == "4":
        L((l, t), (l, b - 1), bevel_hl)
        L((l + 1, t), (r, t), bevel_hl)
        L((l, b), (r, b), bevel_ll)
        L((r, t + 1), (r, b - 1), bevel_ll)
        L((l + 1, b - 1), (r - 1, b - 1), border)
        L((r - 1, t + 1), (r - 1, b - 2), border)
    else:
        sys.exit("unknown style " + style)
    return pic


def bitmap(args):
    kind, face = args[0], int(args[1])
    x, y, w, h = map(int, args[2:6])
    pic = Picture(int(args[6]), int(args[7]), args[8])
    cells = []
    for entry in args[9:]:
        cx, cy, cw, ch, colour = entry.split(",")
        cells.append((int(cw), int(ch), colour))

    def at(cell, px, py, pw=None, ph=None):
        cw, ch, colour = cell
        pw = cw if pw is None else pw
        ph = ch if ph is None else ph
        if pw > 0 and ph > 0:
            pic.fill(px, py, pw, ph, colour)

    if kind == "eight":
        if len(cells) < 8:
            return pic
        r = cells
        W = lambda i: r[i][0]
        H = lambda i: r[i][1]
        at(r[0], x, y)
        at(r[2], x + w - W(2), y)
        at(r[5], x, y + h - H(5))
        at(r[7], x + w - W(7), y + h - H(7))
        at(r[1], x + W(0), y, w - W(0) - W(2), H(1))
        at(r[6], x + W(5), y + h - H(6), w - W(5) - W(7), H(6))
        at(r[3], x, y + H(0), W(3), h - H(0) - H(5))
        at(r[4], x + w - W(4), y + H(2), W(4), h - H(7) - H(2))
    elif kind == "sizable":
        s = 9 * (face - 1)
        if len(cells) < 9 * face:
            return pic
        tl, top, tr, left, centre, right, bl, bottom, br = cells[s:s + 9]
        at(tl, x, y)
        at(tr, x + w - tr[0], y)
        at(bl, x, y + h - bl[1])
        at(br, x + w - br[0], y + h - br[1])
        at(top, x + tl[0], y, w - tl[0] - tr[0], top[1])
        at(bottom, x + bl[0], y + h - bottom[1], w - bl[0] - br[0], bottom[1])
        at(left, x, y + tl[1], left[0], h - tl[1] - bl[1])
        at(right, x + w - right[0], y + tr[1], right[0], h - br[1] - tr[1])
        at(centre, x + left[0], y + top[1], w - right[0] - left[0], h - bottom[1] - top[1])
    elif kind == "fixed":
        if len(cells) < 3 * face:
            return pic
        left, middle, right = cells[3 * face - 3:3 * face]
        at(left, x, y)
        at(right, x + w - right[0], y)
        at(middle, x + left[0], y, w - right[0] - left[0], middle[1])
    else:
        sys.exit("unknown kind " + kind)
    return pic


if __name__ == "__main__":
    pic = lines(sys.argv[2:]) if sys.argv[1] == "lines" else bitmap(sys.argv[2:])
    sys.stdout.write(pic.text())
