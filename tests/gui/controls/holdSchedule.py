#!/usr/bin/env python3
"""The values a numeric edit shows while its up arrow is held, frame by frame, in single precision.

  holdSchedule.py FRAME_MS FRAMES

The press at time 0 steps the value from 0 by 1 and sets the rate to 0.15 a frame. Each frame (the first
FRAME_MS after the press) the held time counts: past 750 ms the rate becomes 0.15 for every whole 750 ms
held (at most 1), the rate adds to a counter, and a counter of 1 or more steps the value by 1 and gives 1
back. Prints the value after each frame, blank-separated.
"""
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def main(argv):
    frame_ms, frames = int(argv[0]), int(argv[1])
    value, rate, counter = f32(1.0), f32(0.15), f32(0.0)
    shown = []
    for n in range(1, frames + 1):
        held = n * frame_ms
        if held > 750:
            steps = held // 750
            if steps > 0:
                rate = f32(min(1.0, f32(steps * f32(0.15))))
            counter = f32(counter + rate)
            if counter >= 1.0:
                value = f32(value + 1.0)
                counter = f32(counter - 1.0)
        shown.append("%g" % value)
    print(" ".join(shown))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
