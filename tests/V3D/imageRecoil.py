#!/usr/bin/env python3
"""The recoil kick of a firing image on the client that controls its carrier, in 32-bit floats, with the
engine's minimal-standard generator and its process-wide seed sequence.

Reads "LAST_SEED PITCH_FACTOR PITCH_RANDOMIZE YAW_FACTOR YAW_RANDOMIZE RECOIL_MOD FIRES" (LAST_SEED: the
seed the last default-made generator took) and prints, per fire, "$mvPitch $mvYaw multiplier" as the
console holds them (the variables as their text, the multiplier as its float bits).
"""
import struct
import sys


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def bits(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', x))[0]


class Seeds:
    def __init__(self, last):
        self.value = last

    def next(self):
        self.value = ((self.value * 22695477 + 1) >> 16) & 0x7FFF
        return self.value


def park_miller(state):
    # state = 16807 state mod (2^31 - 1), for the positive states default seeds give.
    return (16807 * state) % 2147483647


class LCG:
    def __init__(self, seeds):
        self.state = seeds.next()

    def rand(self):
        self.state = park_miller(self.state)
        return self.state


def script_text(value):
    if value == int(value) and abs(value) < 2 ** 53:
        return '%d' % int(value)
    return '%g' % value


def recoil_value(seeds, factor, randomize, multiplier):
    lo = int(-randomize)
    hi = int(randomize)
    draw = LCG(seeds).rand()
    v = (lo + draw % (hi - lo + 1)) & 0xFFFFFFFF
    v = v - (1 << 32) if v >= 1 << 31 else v
    x = f32(float(v))
    if x < 0:
        x = f32(-x / randomize)
    elif x == 0:
        x = randomize
    return f32(f32(x * factor) * multiplier)


def main():
    words = sys.stdin.read().split()
    last = int(words[0])
    pf, pr, yf, yr, mod = (f32(float(w)) for w in words[1:6])
    fires = int(words[6])
    seeds = Seeds(last)
    multiplier = f32(1.0)
    pitch_text, yaw_text = '', ''
    for _ in range(fires):
        generator = LCG(seeds)
        pitch = f32(float(pitch_text)) if pitch_text else 0.0
        yaw = f32(float(yaw_text)) if yaw_text else 0.0
        p = recoil_value(seeds, pf, pr, multiplier)
        y = recoil_value(seeds, yf, yr, multiplier)
        pitch_text = script_text(f32(pitch - f32(p + f32(mod * p))))
        kick = f32(y + f32(mod * y))
        r = generator.rand()
        yaw_text = script_text(f32(yaw - kick) if (r & 3) <= 1 else f32(yaw + kick))
        if multiplier < f32(1.2):
            multiplier = f32(multiplier + 0.05)
        print('%s %s %s' % (pitch_text, yaw_text, bits(multiplier)))


if __name__ == '__main__':
    main()
