#!/usr/bin/python3
"""numpy side of the terrain editor bench: the brush stroke (raise, then smooth, over the brush's points and
weights) and the whole-terrain smoothing, the same single-precision arithmetic on the same fixed-point map.

Arguments: the directory holding map.u16 (side x side, rows are y), brush.txt (lines "x y weight", the
brush's order), the side, the raise step, the smooth factor, the whole-terrain factor and passes, the
repetitions. Writes stroke.u16 and smooth.u16 (the maps after one stroke and after one smoothing) and
prints "stroke <ms>" and "smooth <ms>", the medians of the repetitions."""
import sys
import time

import numpy as np

f32 = np.float32


def stored(heights):
    """Heights in world units as the terrain keeps them: x 32, truncated, in 16 bits (the editor clamps)."""
    return np.trunc(np.clip(heights.astype(np.float64), 0, 65535 / 32) * 32).astype(np.uint16)


def stroke(grid, xs, ys, weights, step, factor, cx, cy):
    """raiseHeight capped at the centre + step, then smoothHeight toward the brush's mean."""
    h = grid[ys, xs].astype(f32) / f32(32)
    top = f32(grid[cy, cx]) / f32(32) + step
    h = np.where(top > h, np.minimum(h + step * weights, top), h)
    grid[ys, xs] = stored(h)
    h = grid[ys, xs].astype(f32) / f32(32)
    avg = h.mean(dtype=f32)
    h = h + factor * (avg - h) * weights
    grid[ys, xs] = stored(h)


def smoothing(grid, factor, passes, outside):
    """Passes of the 3 x 3 blend; beyond the edges the centre stands in for the missing neighbour."""
    n = grid.shape[0]
    edge = (f32(1) - (f32(1) - factor)) * f32(0.0833333358) * f32(2)
    corner = edge * f32(0.5)
    weights = [[corner, edge, corner], [edge, f32(1) - factor, edge], [corner, edge, corner]]
    values = grid.astype(f32)
    for _ in range(passes):
        padded = np.pad(values, 1, mode="constant")
        out = np.zeros_like(values)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                shifted = padded[1 + dy:1 + dy + n, 1 + dx:1 + dx + n]
                mask = outside[(dy, dx)]
                if mask is not None:
                    shifted = np.where(mask, values, shifted)
                out += weights[dy + 1][dx + 1] * shifted
        values = out
    return np.clip(np.ceil(values), 0, 65535).astype(np.uint16)


def median_ms(run, reps):
    times = []
    for _ in range(reps):
        begin = time.perf_counter()
        run()
        times.append((time.perf_counter() - begin) * 1000.0)
    return float(np.median(times))


def main(folder, side, step, factor, whole_factor, passes, reps):
    n, reps, passes = int(side), int(reps), int(passes)
    step, factor, whole_factor = f32(float(step)), f32(float(factor)), f32(min(max(float(whole_factor), 0), 1))
    grid = np.fromfile(folder + "/map.u16", np.uint16).reshape(n, n)
    brush = np.loadtxt(folder + "/brush.txt", ndmin=2)
    xs, ys = brush[:, 0].astype(np.int64), brush[:, 1].astype(np.int64)
    weights = brush[:, 2].astype(f32)
    cx, cy = [int(v) for v in open(folder + "/centre.txt").read().split()]

    once = grid.copy()
    stroke(once, xs, ys, weights, step, factor, cx, cy)
    once.tofile(folder + "/stroke.u16")
    running = once.copy()
    print("stroke %.4f" % median_ms(lambda: stroke(running, xs, ys, weights, step, factor, cx, cy), reps))

    yy, xx = np.mgrid[0:n, 0:n]
    outside = {}
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            mask = (yy + dy < 0) | (yy + dy >= n) | (xx + dx < 0) | (xx + dx >= n)
            outside[(dy, dx)] = mask if mask.any() else None
    smoothing(grid, whole_factor, passes, outside).tofile(folder + "/smooth.u16")
    print("smooth %.4f" % median_ms(lambda: smoothing(grid, whole_factor, passes, outside), max(1, reps // 20)))


if __name__ == "__main__":
    main(*sys.argv[1:])
