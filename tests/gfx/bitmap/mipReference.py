#!/usr/bin/env python3
# Reference mip chains for the bitmap tests, computed independently with numpy.
# Each input line: "<format> <width> <height> <clear borders 0|1> <hex of level 0>"; format is rgb, rgba or
# 5551. Each output line: the hex of the whole block after the chain is built.
import sys
import numpy as np

MAX_LEVELS = 13


def sizes(w, h):
    out = [(w, h)]
    while len(out) < MAX_LEVELS:
        w, h = max(w >> 1, 1), max(h >> 1, 1)
        out.append((w, h))
        if w == 1 and h == 1:
            break
    return out


def box8(img):
    # img: (h, w, c) uint8 -> next level
    h, w, _ = img.shape
    a = img.astype(np.int32)
    if w == 1 and h == 1:
        return img.copy()
    if h == 1:
        n = w // 2
        return ((a[:, 0:2 * n:2] + a[:, 1:2 * n:2] + 1) // 2).astype(np.uint8)
    if w == 1:
        n = h // 2
        return ((a[0:2 * n:2, :] + a[1:2 * n:2, :] + 1) // 2).astype(np.uint8)
    dh, dw = h // 2, w // 2
    a = a[:2 * dh, :2 * dw]
    s = a[0::2, 0::2] + a[0::2, 1::2] + a[1::2, 0::2] + a[1::2, 1::2]
    return ((s + 2) // 4).astype(np.uint8)


def box5551(img):
    # img: (h, w) uint16 -> next level; a lone row or column pairs each pixel with itself
    h, w = img.shape
    ys = [2 * y for y in range(max(h // 2, 1))]
    xs = [2 * x for x in range(max(w // 2, 1))]
    out = np.zeros((len(ys), len(xs)), dtype=np.uint16)
    for i, y in enumerate(ys):
        for j, x in enumerate(xs):
            y1 = y + 1 if h > 1 else y
            x1 = x + 1 if w > 1 else x
            px = [int(img[y, x]), int(img[y, x1]), int(img[y1, x]), int(img[y1, x1])]
            r = sum(p >> 11 for p in px) // 4
            g = sum((p >> 6) & 31 for p in px) // 4
            b = sum((p >> 1) & 31 for p in px) // 4
            out[i, j] = (r << 11) | (g << 6) | (b << 1)
    return out


def clear(level):
    h, w = level.shape[0], level.shape[1]
    level = level.copy()
    if w <= 2 or h <= 2:
        level[...] = 0
    else:
        level[0, ...] = 0
        level[-1, ...] = 0
        level[:, 0, ...] = 0
        level[:, -1, ...] = 0
    return level


for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    fmt, w, h, borders, data = parts[0], int(parts[1]), int(parts[2]), parts[3] == "1", bytes.fromhex(parts[4])
    chain = sizes(w, h)
    if fmt == "5551":
        level = np.frombuffer(data, dtype="<u2").reshape(h, w)
        levels = [level]
        for _ in chain[1:]:
            levels.append(box5551(levels[-1]))
        to_bytes = lambda l: l.astype("<u2").tobytes()
    else:
        c = 3 if fmt == "rgb" else 4
        level = np.frombuffer(data, dtype=np.uint8).reshape(h, w, c)
        levels = [level]
        for _ in chain[1:]:
            levels.append(box8(levels[-1]))
        to_bytes = lambda l: l.tobytes()
    for i, (lw, lh) in enumerate(chain):
        assert levels[i].shape[0] == lh and levels[i].shape[1] == lw, (fmt, w, h, i)
    if borders:
        levels = [levels[0]] + [clear(l) for l in levels[1:]]
    print("".join(to_bytes(l).hex() for l in levels))
