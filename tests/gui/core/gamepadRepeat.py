#!/usr/bin/env python3
"""When a gamepad's axis events fire a navigation handler, modelled on their own in 32-bit floats (numpy).

Each input line: "time code instance value" (milliseconds of the tick clock, the axis's object code, the
gamepad, its deflection). The repeat state is kept per axis group (the sticks' y axes; the triggers; all
other axes) and gamepad: a factor (1 at first) and the time of the last firing (0 at first). An event under
half deflection resets it; any other fires when more time than ((1 - (a - 0.5) * 2) * 500 + 500) * factor
has passed, the factor then shrinking by 0.9 to no less than 0.2. Each firing prints "time code instance
handler".
"""
import sys

import numpy as np

f32 = np.float32
GROUPS = {524: 0, 770: 0, 772: 0, 525: 1, 773: 1, 774: 1}
state = {}

for line in sys.stdin:
    if not line.strip():
        continue
    t, code, inst, value = line.split()
    t, code, inst, value = int(t), int(code), int(inst), f32(value)
    key = (GROUPS.get(code, 2), inst)
    factor, last = state.get(key, (f32(1.0), 0))
    a = f32(abs(value))
    if a < f32(0.5):
        state[key] = (f32(1.0), 0)
        continue
    delay = ((f32(1.0) - (a - f32(0.5)) * f32(2.0)) * f32(500.0) + f32(500.0)) * factor
    if f32((t - last) % 2**32) <= delay:
        state[key] = (factor, last)
        continue
    state[key] = (max(factor * f32(0.9), f32(0.2)), t)
    if code in (524, 525, 770, 772):
        handler = "down" if value < 0 else "up"
    elif code in (773, 774):
        handler = "trigger"
    else:
        handler = "left" if value < 0 else "right"
    print(t, code, inst, handler)
