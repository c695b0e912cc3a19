#!/usr/bin/env python3
"""The scroll control's bars, computed on their own from the rules, for one child.

  scrollReference.py layout
      stdin lines "W H border bar arrow minThumb hMode vMode marginX marginY childX childY childW childH
      constant scrollX scrollY": the control's extent, its profile's border thickness, the bar thickness,
      arrow length and minimum thumb length (from the bitmap cells), the bar modes (0 always on, 1 always
      off, 2 dynamic), "childMargin", the child's bounds, constantThumbHeight (0 or 1), and a scroll position
      asked for afterwards. Each output line: "showH showV activeH activeV contentW contentH scrollX scrollY
      hStart hLength vStart vLength".
  scrollReference.py draw SHEET.png OUT.png CELLS W H border bar arrow ... (one layout line's fields, as
      above, less the scroll request) activeH activeV hStart hLength vStart vLength
      draws the bars into a W x H image of black from the sheet's cells (CELLS: 39 "x,y,w,h" joined by
      ";"), as the rules place them: arrows and caps at their own size, tracks and thumb middles stretched.
"""
import sys


def ceil_div(a, b):
    return -((-a) // b)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def layout(f):
    W, H, b, T, L, minimum, hmode, vmode, mx, my, cx, cy, cw, ch, constant = f[:15]
    origin = [mx + b, my + b]
    content = [W - 2 * mx - 2 * b, H - 2 * my - 2 * b]
    show_v, show_h = vmode == 0, hmode == 0
    if show_v:
        content[0] -= T
    if show_h:
        content[1] -= T
    if cw > content[0] and hmode == 2:
        show_h = True
        content[1] -= T
    if ch > content[1] and vmode == 2:
        show_v = True
        content[0] -= T
        if cw > content[0] and not show_h and hmode == 2:
            show_h = True
            content[1] -= T
    child = [cx, cy]
    size = [cw, ch]
    for axis in (0, 1):
        if child[axis] > origin[axis]:
            shift = origin[axis] - child[axis]
        elif origin[axis] + content[axis] > child[axis] + size[axis]:
            shift = min(origin[axis] - child[axis], origin[axis] + content[axis] - child[axis] - size[axis])
        else:
            shift = 0
        child[axis] += shift
    active = [size[0] > content[0], size[1] > content[1]]
    offset = [origin[0] - child[0], origin[1] - child[1]]
    # The bars' rectangles.
    tracks = {}
    if show_h:
        left = (b, H - T - b, L, T)
        right_x = W - L - (T - 1 if show_v else 0) - b
        tracks["h"] = (left[0] + left[2], left[1], right_x - (left[0] + left[2]), T)
    if show_v:
        up = (W - T - b, b, T, L)
        down_y = H - L - (T - 1 if show_h else 0) - b
        tracks["v"] = (up[0], up[1] + up[3], T, down_y - (up[1] + up[3]))
    return {
        "show": [show_h, show_v], "active": active, "content": content, "offset": offset, "size": size,
        "tracks": tracks, "min": minimum, "constant": constant, "b": b, "T": T, "L": L, "W": W, "H": H,
    }


def thumbs(s):
    out = []
    for axis, key in ((0, "h"), (1, "v")):
        if not (s["active"][axis] and s["size"][axis] > 0):
            out += [0, 0]
            continue
        # A bar that never showed has no rectangles yet: its track is empty.
        track = s["tracks"].get(key, (0, 0, 0, 0))
        length_along = track[2] if axis == 0 else track[3]
        start_along = track[0] if axis == 0 else track[1]
        length = s["min"] if s["constant"] else max(s["min"], ceil_div(s["content"][axis] * length_along, s["size"][axis]))
        start = start_along + trunc_div((length_along - length) * s["offset"][axis], s["size"][axis] - s["content"][axis])
        out += [start, length]
    return out


def main_layout():
    for line in sys.stdin:
        if not line.strip():
            continue
        f = list(map(int, line.split()))
        s = layout(f)
        # The scroll position asked for, held in range, upper bound first.
        for axis in (0, 1):
            limit = s["size"][axis] - s["content"][axis]
            s["offset"][axis] = max(min(f[15 + axis], limit), 0)
        print(" ".join(str(int(v)) for v in s["show"] + s["active"] + s["content"] + s["offset"] + thumbs(s)))


def main_draw(argv):
    from PIL import Image

    sheet = Image.open(argv[0]).convert("RGB")
    out_path = argv[1]
    cells = [tuple(map(int, c.split(","))) for c in argv[2].split(";")]
    f = list(map(int, argv[3:18]))
    active_h, active_v, hs, hl, vs, vl = map(int, argv[18:24])
    s = layout(f + [0])
    W, H, b, T, L = s["W"], s["H"], s["b"], s["T"], s["L"]
    image = Image.new("RGB", (W, H), (0, 0, 0))

    def crop(i):
        x, y, w, h = cells[i]
        return sheet.crop((x, y, x + w, y + h))

    def put(i, x, y):
        image.paste(crop(i), (x, y))

    def stretch(i, x, y, w, h):
        if w > 0 and h > 0:
            image.paste(crop(i).resize((w, h), Image.NEAREST), (x, y))

    show_h, show_v = s["show"]
    if show_v:
        if show_h:
            right_x = W - L - (T - 1) - b
            put(36, right_x + L - 1, H - T - b)
        x, y = W - T - b, b
        put(0 if active_v else 2, x, y)
        y += cells[0 if active_v else 2][3]
        down_y = H - L - (T - 1 if show_h else 0) - b
        stretch(15 if active_v else 17, x, y, s["tracks"]["v"][2], down_y - y)
        put(3 if active_v else 5, x, down_y)
        if active_v:
            put(6, x, vs)
            middle = vl - cells[6][3] - cells[12][3]
            stretch(9, x, vs + cells[6][3], cells[9][2], middle)
            put(12, x, vs + cells[6][3] + max(middle, 0))
    if show_h:
        x, y = b, H - T - b
        put(18 if active_h else 20, x, y)
        x += cells[18 if active_h else 20][2]
        right_x = W - L - (T - 1 if show_v else 0) - b
        stretch(33 if active_h else 35, x, y, right_x - x, s["tracks"]["h"][3])
        put(21 if active_h else 23, right_x, y)
        if active_h:
            put(24, hs, y)
            middle = hl - cells[24][2] - cells[30][2]
            stretch(27, hs + cells[24][2], y, middle, cells[27][3])
            put(30, hs + cells[24][2] + max(middle, 0), y)
    image.save(out_path)


if sys.argv[1] == "layout":
    main_layout()
else:
    main_draw(sys.argv[2:])
