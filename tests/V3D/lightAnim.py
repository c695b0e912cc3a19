#!/usr/bin/python3
"""A light's pulse and flicker, written from their description in 32-bit floats, with the engine's global
generator (the minimal standard generator, draws scaled by 2^-31). Each input line is one request:

  pulse PHASE PERIOD MIN MAX FULL MS...      -> the brightness at each simulation time (ms)
  flicker SEED ON OFF FULL START FROM MS...  -> per time: brightness, last flicker time, draws so far
                                                (START the light's brightness, FROM the ms of the last flicker)
"""
import math
import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class ParkMiller:
    def __init__(self, seed):
        self.state = seed
        self.draws = 0

    def rand_f(self):
        self.state = (16807 * self.state) % 2147483647
        self.draws += 1
        return f32(f32(float(self.state)) * f32(1.0 / 2147483648.0))


def seconds(ms):
    return f32(f32(float(ms)) / 1000.0)


def pulse(phase, period, lo, hi, full, ms):
    t = seconds(ms)
    s = f32(f32(math.sin(f32(f32(2.0 * f32(phase + t)) / period))) * 0.5 + 0.5)
    return f32(f32(f32(f32(1.0 - s) * lo) + f32(s * hi)) * full)


def flicker(seed, on_chance, off_chance, full, start, since, times):
    rng = ParkMiller(seed)
    brightness, last = start, seconds(since)
    out = []
    step = f32(0.032)
    for ms in times:
        t = seconds(ms)
        e = f32(t - last)
        if e > 10.0:
            e = f32(10.0)
        elif e <= 0.0:
            e = f32(0.0)
        lit = brightness > 0.0
        target, chance = (f32(0.0), off_chance) if lit else (full, on_chance)
        while e > step:
            if rng.rand_f() < chance:
                brightness = target
                e = f32(0.0)
                break
            e = f32(e - step)
        last = f32(t - e)
        out.append("%.9g %.9g %d" % (brightness, last, rng.draws))
    return " ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "pulse":
            phase, period, lo, hi, full = (f32(float(w)) for w in words[1:6])
            print(" ".join("%.9g" % pulse(phase, period, lo, hi, full, int(ms)) for ms in words[6:]))
        elif words[0] == "flicker":
            seed = int(words[1])
            on_chance, off_chance, full, start = (f32(float(w)) for w in words[2:6])
            print(flicker(seed, on_chance, off_chance, full, start, int(words[6]), [int(ms) for ms in words[7:]]))


if __name__ == "__main__":
    main()
