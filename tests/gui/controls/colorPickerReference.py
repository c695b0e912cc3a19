#!/usr/bin/env python3
"""The colour a colour picker shows under its selector, from its bands and boxes.

  colorPickerReference.py MODE LEFT TOP WIDTH HEIGHT BASE SELX,SELY [SELX,SELY ...]

MODE is a display mode label, LEFT TOP the control's canvas corner, WIDTH HEIGHT its extent, BASE the
"BaseColor" as "r,g,b,a" floats. For each selector point (local) it prints the "rrggbb" the canvas shows at
the selector's screen point (selector + corner + 1) over a black canvas: every quadrilateral is a fan of two
triangles (corners 0 1 2 and 0 2 3) whose vertex colours are interpolated at the pixel (centres on whole
coordinates, as the device counts them) and blended over what lies under it by their alpha.
"""
import sys

WHITE, BLACK, CLEAR, CLEAR_WHITE = (1, 1, 1, 1), (0, 0, 0, 1), (0, 0, 0, 0), (1, 1, 1, 0)
HUES = [(1, 0, 0, 1), (1, 0, 1, 1), (0, 0, 1, 1), (0, 1, 1, 1), (0, 1, 0, 1), (1, 1, 0, 1), (1, 0, 0, 1)]


def quad(l, t, r, b, c1, c2, c3, c4):
    return ((l, t, c1), (r, t, c2), (r, b, c3), (l, b, c4))


def hue_range(x, y, w, h, horizontal):
    right, bottom = x + w + 4, y + h + 4
    step = (w + 4) // 6 if horizontal else (h + 4) // 6
    quads = []
    for i in range(6):
        near, far = HUES[i], HUES[i + 1]
        if horizontal:
            quads.append(quad(x + i * step, y, x + (i + 1) * step, bottom, near, far, far, near))
        else:
            quads.append(quad(x, y + i * step, right, y + (i + 1) * step, near, near, far, far))
    return quads


def blend_box(x, y, w, h, c1, c2, c3, c4):
    if c1 == WHITE and c3 == CLEAR and c4 == BLACK:
        return [quad(x, y, x + w, y + h, c2, c2, c2, c2),
                quad(x, y, x + w, y + h, WHITE, CLEAR_WHITE, CLEAR_WHITE, WHITE),
                quad(x, y, x + w, y + h, CLEAR, CLEAR, BLACK, BLACK)]
    return [quad(x, y, x + w, y + h, c1, c2, c3, c4)]


def field(mode, bx, by, bw, bh, base):
    px, py, pw, ph = bx + 1, by + 1, bw - 1, bh - 1
    if mode == "Pallete":
        return blend_box(px, py, pw, ph, base, base, base, base)
    if mode == "HorizColor":
        return hue_range(px, py, pw, ph, True)
    if mode == "VertColor":
        return hue_range(px, py, pw, ph, False)
    if mode == "HorizBrightnessColor":
        qy, qh = py + 1, ph - 2
        # the black outline of the box's last row and the one below it
        outline = quad(px, qy + qh - 1, px + pw, qy + qh + 1, BLACK, BLACK, BLACK, BLACK)
        return hue_range(px, py, pw, ph, True) + blend_box(px, qy, pw, qh, CLEAR, CLEAR, BLACK, BLACK) + [outline]
    if mode == "VertBrightnessColor":
        return hue_range(px, py, pw, ph, False) + blend_box(px, py, pw, ph, CLEAR, BLACK, BLACK, CLEAR)
    if mode == "BlendColor":
        return blend_box(px, py, pw, ph, WHITE, base, CLEAR, BLACK)
    if mode == "HorizAlpha":
        return blend_box(px, py, pw, ph, BLACK, WHITE, WHITE, BLACK)
    if mode == "VertAlpha":
        return blend_box(px, py, pw, ph, BLACK, BLACK, WHITE, WHITE)
    return []


def inside_triangle(p, a, b, c):
    def cross(o, u, v):
        return (u[0] - o[0]) * (v[1] - o[1]) - (u[1] - o[1]) * (v[0] - o[0])
    total = cross(a, b, c)
    if total == 0:
        return None
    wa, wb, wc = cross(p, b, c) / total, cross(a, p, c) / total, cross(a, b, p) / total
    if min(wa, wb, wc) < -1e-9:
        return None
    return wa, wb, wc


def colour_at(quads, x, y):
    out = [0.0, 0.0, 0.0]
    for corners in quads:
        (l, t, _), (r, _, _), (_, b, _), _ = corners
        if not (l <= x < r and t <= y < b):
            continue
        for tri in ((corners[0], corners[1], corners[2]), (corners[0], corners[2], corners[3])):
            weights = inside_triangle((x, y), tri[0][:2], tri[1][:2], tri[2][:2])
            if weights is None:
                continue
            c = [sum(w * v[2][k] for w, v in zip(weights, tri)) for k in range(4)]
            out = [c[k] * c[3] + out[k] * (1 - c[3]) for k in range(3)]
            break
    return "".join("%02x" % int(round(max(0.0, min(1.0, v)) * 255)) for v in out)


def main(argv):
    mode, left, top, width, height = argv[0], int(argv[1]), int(argv[2]), int(argv[3]), int(argv[4])
    base = tuple(float(v) for v in argv[5].split(","))
    quads = field(mode, left, top, width, height, base)
    words = []
    for point in argv[6:]:
        sx, sy = (int(v) for v in point.split(","))
        words.append(colour_at(quads, sx + left + 1, sy + top + 1))
    print(" ".join(words))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
