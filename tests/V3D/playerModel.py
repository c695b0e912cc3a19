#!/usr/bin/env python3
"""A numpy float32 model of the character, written from its rules, for the engine's tests to compare with.

  playerModel.py ground   each input line is a JSON object {"ground": [[x, y, z], ...], "dir": [x, y, z]}:
                          the translations after each ground frame of a sequence and the table direction of
                          its entry; prints "speed dx dy dz velocityScale" (%.9g), the entry's ground info.
"""
import json
import sys

import numpy as np

f32 = np.float32


def ground_at(frames, position):
    """The ground translation at a position of the sequence: frame 0 is the start, frame j the pose after
    j steps, positions just short of 1 read between the last two frames."""
    n = len(frames)
    f = f32(n) * (f32(position) * f32(0.999999))
    k = int(f)
    frac = f32(f - f32(k))
    if k >= n:
        k, frac = n - 1, f32(1)
    a = np.zeros(3, dtype=f32) if k == 0 else np.array(frames[k - 1], dtype=f32)
    b = np.array(frames[k], dtype=f32)
    return a + (b - a) * frac


def ground_info(frames, table_dir):
    table_dir = np.array(table_dir, dtype=f32)
    d = ground_at(frames, 1.0) if frames else np.zeros(3, dtype=f32)
    speed = f32(np.sqrt(np.sum(d * d, dtype=f32)))
    scale = 1
    if speed >= f32(0.01):
        d = d * (f32(1) / speed)
    elif np.sqrt(np.sum(table_dir * table_dir, dtype=f32)) > f32(0.01):
        d, speed, scale = table_dir, f32(1), 0
    else:
        speed = f32(0)
    return speed, d, scale


def main():
    mode = sys.argv[1]
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        if mode == "ground":
            request = json.loads(line)
            speed, d, scale = ground_info(request["ground"], request["dir"])
            print("%.9g %.9g %.9g %.9g %d" % (speed, d[0], d[1], d[2], scale))


if __name__ == "__main__":
    main()
