#!/usr/bin/python3
"""The fade of a shape object, server and client, tick by tick in float32, written from the fade rules:
the server counts its delay and the fade; the client hears of the fade only once the delay is over and then
fades over the fade time by its own frames. Arguments: fade time and delay in whole milliseconds, 1 to fade
out (0 to fade in), and the number of ticks. Each tick the server ticks, a pending update reaches the client
and the client draws one 32 ms frame. One line per tick: "<tick> <server fade> <client fade>"."""
import sys

import numpy as np

f = np.float32
time, delay = f(int(sys.argv[1])) / f(1000), f(int(sys.argv[2])) / f(1000)
fade_out, ticks = sys.argv[3] == "1", int(sys.argv[4])
dt = f(0.032)
end = f(0) if fade_out else f(1)

# startFade on the server marks the appearance for clients.
s_elapsed, s_fading, s_value, pending = f(0), True, f(1) if fade_out else f(0), True
c_fading, c_value, c_elapsed, c_time = False, f(1), f(0), f(1)
for tick in range(ticks):
    if s_fading:
        before = s_elapsed
        s_elapsed = f(s_elapsed + dt)
        if before < delay and s_elapsed >= delay:
            pending = True
        if s_elapsed > f(time + delay):
            s_value, s_fading = end, False
    if pending:
        if s_fading and s_elapsed >= delay:
            c_fading, c_value, c_time, c_elapsed = True, f(1) if fade_out else f(0), time, f(0)
        else:
            c_fading, c_value = False, f(1) if s_value == f(1) else f(0)
        pending = False
    if c_fading:
        c_elapsed = f(c_elapsed + dt)
        if c_elapsed > c_time or c_time <= 0:
            c_fading, c_value = False, end
        else:
            done = f(c_elapsed / c_time)
            c_value = f(f(1) - done) if fade_out else done
    print("%d %.9g %.9g" % (tick, s_value, c_value))
