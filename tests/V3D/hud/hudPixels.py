#!/usr/bin/env python3
"""Reads a HUD frame back, and gives the HUD rules' expected figures computed on their own.

  hudPixels.py PICTURE X,Y,W,H [...]    for each rectangle: the bounding box of its lit (non-black) pixels
                                        as "x0,y0,x1,y1" (inclusive) and the largest value of each channel
                                        there, "x0,y0,x1,y1:rrggbb"; "none" when all are black
  hudPixels.py bar W H VALUE            the health bar's rectangle in a W x H control at the origin,
                                        "x,y,w,h": horizontal when H < W, else filling upwards
  hudPixels.py square PATH N            writes a white N x N PNG picture to PATH
  hudPixels.py heading X Y              the compass heading of (x, y) in degrees, "%.4f"
  hudPixels.py blip RANGE W H DX DY HEADING
                                        the top left of a blip for a player at (DX, DY) from the control
                                        object, in a W x H radar at the origin, "x,y"
  hudPixels.py fan WIDTH CX CY HEADING PX PY TW TH
                                        the radar map's ten fan points "x,y,u,v" (%.7f each)
  hudPixels.py png PATH W H RRGGBBAA    writes a W x H picture of one colour to PATH
"""
import math
import sys


def lit(argv):
    from PIL import Image

    picture = Image.open(argv[0]).convert("RGB")
    out = []
    for rect in argv[1:]:
        x, y, w, h = (int(v) for v in rect.split(","))
        box = None
        top = [0, 0, 0]
        for py in range(max(y, 0), min(y + h, picture.height)):
            for px in range(max(x, 0), min(x + w, picture.width)):
                p = picture.getpixel((px, py))
                if p == (0, 0, 0):
                    continue
                top = [max(a, b) for a, b in zip(top, p)]
                if box is None:
                    box = [px, py, px, py]
                else:
                    box = [min(box[0], px), min(box[1], py), max(box[2], px), max(box[3], py)]
        out.append("none" if box is None else "%d,%d,%d,%d:%02x%02x%02x" % (*box, *top))
    return " ".join(out)


def bar(w, h, value):
    if h < w:
        return "0,0,%d,%d" % (int(value * w), h)
    height = int(h * value)
    return "0,%d,%d,%d" % (h - height, w, height)


def heading(x, y):
    # Degrees clockwise from -y, seen with y down the screen: atan2 of (x, -y).
    if x == 0 and y == 0:
        return -1.0
    return math.degrees(math.atan2(x, -y)) % 360.0


def blip(radar_range, w, h, dx, dy, head):
    a = 360.0 - heading(dx, -dy) + head
    dist = math.hypot(dx, dy) * (h // 2) / radar_range
    ox, oy = math.sin(math.radians(a)) * dist, -math.cos(math.radians(a)) * dist
    return "%d,%d" % (int(-7 + w // 2 - ox), int(-7 + h // 2 + oy))


def fan(width, cx, cy, head, px, py, tw, th):
    # The rim at a radius of half the width, turned by the heading: a z turn whose matrix rows are
    # (cos, sin) and (-sin, cos), applied to column vectors.
    rim = [(0, 0), (0, 1), (0.7, 0.7), (1, 0), (0.7, -0.7), (0, -1), (-0.7, -0.7), (-1, 0), (-0.7, 0.7), (0, 1)]
    r = width / 2.0
    a = math.radians(head)
    c, s = math.cos(a), math.sin(a)
    t = (width / tw) / 2.0
    out = []
    for ox, oy in rim:
        x, y = ox * r, oy * r
        out.append("%.7f,%.7f,%.7f,%.7f" % (c * x + s * y + cx, -s * x + c * y + cy, px / (8 * tw) + t * ox,
                                           -py / (8 * th) + t * oy))
    return " ".join(out)


def main(argv):
    if argv[0] == "bar":
        print(bar(int(argv[1]), int(argv[2]), float(argv[3])))
    elif argv[0] == "square":
        from PIL import Image

        Image.new("RGBA", (int(argv[2]), int(argv[2])), (255, 255, 255, 255)).save(argv[1])
    elif argv[0] == "fan":
        print(fan(*(float(v) for v in argv[1:9])))
    elif argv[0] == "png":
        from PIL import Image

        colour = tuple(int(argv[4][i:i + 2], 16) for i in range(0, 8, 2))
        Image.new("RGBA", (int(argv[2]), int(argv[3])), colour).save(argv[1])
    elif argv[0] == "heading":
        print("%.4f" % heading(float(argv[1]), float(argv[2])))
    elif argv[0] == "blip":
        print(blip(*(float(v) for v in argv[1:4]), float(argv[4]), float(argv[5]), float(argv[6])))
    else:
        print(lit(argv))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
