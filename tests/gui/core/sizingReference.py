#!/usr/bin/env python3
"""What a child control becomes when its parent's extent changes, by the sizing rules, computed on its own.

Each input line: hrule vrule oldW oldH newW newH x y w h minW minH, with the rules by name
("right", "width", "left", "center", "relative", "windowRelative" and the vertical "bottom", "height",
"top", "center", "relative", "windowRelative"). Each output line: x y w h afterwards.
"""
import sys


def div_toward_zero(a, b):
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def s32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= 1 << 31 else v


def axis(rule, old, new, pos, ext):
    if rule == "center":
        pos = (new - ext) >> 1  # Python shifts negative numbers arithmetically, as the rule asks
    elif rule in ("width", "height"):
        ext += new - old
    elif rule in ("left", "top"):
        pos += new - old
    elif rule == "relative" and old != 0:
        left = s32(div_toward_zero(new * pos, old))
        right = s32(div_toward_zero((pos + ext) * new, old))
        pos, ext = left, right - left
    # Positions and extents are 32-bit integers: sums that leave the range wrap around.
    return s32(pos), s32(ext)


for line in sys.stdin:
    if not line.strip():
        continue
    f = line.split()
    hrule, vrule = f[0], f[1]
    old_w, old_h, new_w, new_h, x, y, w, h, min_w, min_h = map(int, f[2:])
    nx, nw = axis(hrule, old_w, new_w, x, w)
    ny, nh = axis(vrule, old_h, new_h, y, h)
    # Below its minimum the child keeps everything, its position too.
    if nw < min_w or nh < min_h:
        nx, ny, nw, nh = x, y, w, h
    print(nx, ny, nw, nh)
