#!/usr/bin/python3
"""The shape object's slow changes modelled in 32-bit floats with numpy, one request a line:

  repair DAMAGE RESERVE RATE TICKS     the damage after each tick of repair out of the reserve
  fade VALUE STEP TICKS                a value lowered by the step each tick, stopping at 0
  pulse TIME SPEED DT FRAMES           the invincibility effect's value after each frame

Each answer is one line of values printed with %.9g."""
import sys

import numpy as np

f32 = np.float32


def repair(damage, reserve, rate, ticks):
    damage, reserve, rate = f32(damage), f32(reserve), f32(rate)
    out = []
    for _ in range(ticks):
        damage = min(max(damage - f32(0), f32(0)), f32(100))
        if damage < reserve:
            reserve = damage
        if reserve > 0:
            r = min(rate, reserve)
            damage = f32(damage - r)
            reserve = f32(reserve - r)
        out.append(damage)
    return out


def fade(value, step, ticks):
    value, step = f32(value), f32(step)
    out = []
    for _ in range(ticks):
        if value > 0:
            value = max(f32(value - step), f32(0))
        out.append(value)
    return out


def pulse(time, speed, dt, frames):
    count, time, delta, speed, dt = f32(time), f32(time), f32(speed), f32(speed), f32(dt)
    value, peak, on = f32(0), f32(1), True
    out = []
    for _ in range(frames):
        if on:
            if count <= 0:
                value, on = f32(0), False
            else:
                if value >= f32(peak * f32(0.3)) + f32(0.05) and delta > 0:
                    delta = -speed
                elif value <= f32(0.05) and delta < 0:
                    delta = speed
                    peak = f32(count / time)
                value = f32(value + delta)
                count = f32(count - dt)
        out.append(value)
    return out


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    args = [float(w) for w in words[1:]]
    if words[0] == "repair":
        values = repair(args[0], args[1], args[2], int(args[3]))
    elif words[0] == "fade":
        values = fade(args[0], args[1], int(args[2]))
    else:
        values = pulse(args[0], args[1], args[2], int(args[3]))
    print(" ".join("%.9g" % v for v in values))
