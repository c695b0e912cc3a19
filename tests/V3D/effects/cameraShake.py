#!/usr/bin/env python3
"""A numpy model of a camera shake, written from its description.

Each input line is "seed fx fy fz ax ay az falloff duration dt steps": the global generator's seed before
init, the frequencies, the start amplitudes, the falloff, the duration, the time step and the number of
updates. The answer is one line per update: the 16 entries of the shake's transform, row by row.

The phase offsets are x 0 and y, z the generator's next two integers times 2^-31. The damping is
1 / (falloff t + 1)^2 with t the elapsed share of the duration (at most 1); each axis' offset is
sin((phase + elapsed) 2 pi f) times its damped amplitude, turning 10 degrees per unit about its axis.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from effectMath import park_miller, rotation  # noqa: E402


def euler(x, y, z):
    return rotation([0, 1, 0], y) @ rotation([1, 0, 0], x) @ rotation([0, 0, 1], z)


def shake(seed, freq, amp, falloff, duration, dt, steps):
    state = seed
    phase = [0.0]
    for _ in range(2):
        state = park_miller(state)
        phase.append(float(np.float32(state & 0xFFFFFFFF) * np.float32(2.0 ** -31)))
    elapsed = 0.0
    out = []
    for _ in range(steps):
        elapsed += dt
        t = min(elapsed / duration, 1.0)
        k = 1.0 / (falloff * t + 1.0) ** 2
        offset = [np.sin((phase[a] + elapsed) * 2 * np.pi * freq[a]) * amp[a] * k for a in range(3)]
        m = np.eye(4)
        m[:3, :3] = euler(*(o * 10.0 * np.pi / 180.0 for o in offset))
        m[:3, 3] = offset
        out.append(m)
    return out


def main():
    for line in sys.stdin:
        v = line.split()
        if len(v) != 11:
            continue
        seed = int(v[0])
        nums = [float(x) for x in v[1:10]]
        for m in shake(seed, nums[0:3], nums[3:6], nums[6], nums[7], nums[8], int(v[10])):
            print(" ".join("%.9g" % x for x in m.ravel()))


main()
