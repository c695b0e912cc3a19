#!/usr/bin/env python3
"""What the tree view tests compare with, worked out on its own.

  treeReference.py icon OUT.png WIDTH HEIGHT RRGGBB
      writes a one-colour picture.
  treeReference.py rows X0 Y0 TAB HEIGHT ITEM [ITEM ...]
      ITEM is "DEPTH:E" for every item of a tree in depth-first order (E 1: expanded). Prints two lines:
      the probe points "x,y ..." and the colours "rrggbb ..." a tree drawn at (X0, Y0) shows there: the
      centre of each shown row's expand image (the sheet cell its place in the tree calls for) and the
      centre of each ancestor column left of it (the continuing line, cell 11, where that ancestor has a
      following sibling, else the black background).

The sheet's cell i is coloured (10 + 7i, 200 - 5i, 40 + 3i).
"""
import sys

from PIL import Image


def cell_colour(i):
    return "%02x%02x%02x" % (10 + 7 * i, 200 - 5 * i, 40 + 3 * i)


def rows(x0, y0, tab, height, items):
    parsed = [(int(d), e == "1") for d, e in (item.split(":") for item in items)]
    parent, children, stack = [], [[] for _ in parsed], []
    for i, (depth, _) in enumerate(parsed):
        del stack[depth:]
        parent.append(stack[-1] if stack else None)
        if stack:
            children[stack[-1]].append(i)
        stack.append(i)
    roots = [i for i, p in enumerate(parent) if p is None]

    def siblings(i):
        return roots if parent[i] is None else children[parent[i]]

    def has_next(i):
        s = siblings(i)
        return s.index(i) + 1 < len(s)

    def has_previous(i):
        return siblings(i).index(i) > 0

    def shown(i):
        p = parent[i]
        while p is not None:
            if not parsed[p][1]:
                return False
            p = parent[p]
        return True

    points, colours = [], []
    row = 0
    for i, (depth, expanded) in enumerate(parsed):
        if not shown(i):
            continue
        y = y0 + row * height + height // 2
        if children[i]:
            if parent[i] is not None or has_previous(i):
                index = (5 if expanded else 9) + (1 if has_next(i) else 0)
            elif has_next(i):
                index = 4 if expanded else 8
            else:
                index = 3 if expanded else 7
        else:
            index = 2 if has_next(i) else 1
        points.append("%d,%d" % (x0 + depth * tab + tab // 2, y))
        colours.append(cell_colour(index))
        ancestor, level = parent[i], depth - 1
        while ancestor is not None:
            points.append("%d,%d" % (x0 + level * tab + tab // 2, y))
            colours.append(cell_colour(11) if has_next(ancestor) else "000000")
            ancestor, level = parent[ancestor], level - 1
        row += 1
    print(" ".join(points))
    print(" ".join(colours))


def main(argv):
    if argv[0] == "icon":
        out, width, height, fill = argv[1], int(argv[2]), int(argv[3]), argv[4]
        colour = tuple(int(fill[i:i + 2], 16) for i in range(0, 6, 2)) + (255,)
        Image.new("RGBA", (width, height), colour).save(out)
        return 0
    rows(int(argv[1]), int(argv[2]), int(argv[3]), int(argv[4]), argv[5:])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
