#!/usr/bin/env python3
"""Prints where a pop-up menu's list opens, one line per case read from standard input.

Each input line: canvas width height, menu x y width height (canvas pixels), the scroll profile's border
thickness, the scroll's child margin x y, the scroll bar's thickness, the menu profile's text offset x,
the widest entry's width, the entry count and the row height. Output: "x y width height clamped" of the
list's scroll control.

The list is as wide as the menu unless the widest entry needs more beside the bar, margins and border.
It opens below the menu when it fits there whole; else, when there is more room above, above (held to
the canvas top, clamped, when even that is too little); else below in what room there is (clamped). A list
that would pass the canvas's right edge moves left by what it grew beyond the menu.
"""
import sys


def place(cw, ch, px, py, mw, mh, border, mx, my, bar, text_x, widest, count, row_h):
    width = mw
    if width - text_x - 2 * mx - bar - 2 * border < widest:
        width = 2 * mx + text_x + bar + 2 * border + widest + (2 if mx == 0 else 0)
    frame = 2 * (border + my)
    list_h = count * row_h
    below = ch - mh - frame - py
    clamped = 0
    if below >= frame + list_h:
        y, h = py + mh, frame + list_h
    elif below < py:
        up = frame + list_h
        if py < up:
            y, h, clamped = 0, py, 1
        else:
            y, h = py - up, up
    else:
        y, h, clamped = py + mh, below, 1
    x = px
    if x + width > cw:
        x -= width - mw
    return x, y, width, h, clamped


def main():
    for line in sys.stdin:
        values = [int(v) for v in line.split()]
        if values:
            print("%d %d %d %d %d" % place(*values))
    return 0


if __name__ == "__main__":
    sys.exit(main())
