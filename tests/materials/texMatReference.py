#!/usr/bin/python3
"""Reference texture matrices of animated material stages, computed with numpy from the animation rules.

Prints one case a line: "kind | inputs | expected".
  wave   | type position amplitude | value
  texmat | flags waveType wavePos waveAmp scrollDirX scrollDirY scrollOffX scrollOffY rotPos pivotX pivotY
           accumTime framesPerSec segmentSize | 16 row-major matrix elements

Conventions, stated independently of the engine's code:
  * matrices are row-major 4x4 transforming column vectors; element [r][c] is row r, column c;
  * a rotation by a positive angle about z is a standard rotation by the negated angle;
  * animation flags: Scroll 1, Rotate 2, Wave 4, Scale 8, Sequence 16; wave types Sin 0, Triangle 1, Square 2.
"""
import math

import numpy as np


def f32(v):
    return float(np.float32(v))


def emit(kind, inputs, expected):
    ins = " ".join("%.17g" % v for v in np.ravel(inputs))
    outs = " ".join("%.17g" % v for v in np.ravel(expected))
    print("%s | %s | %s" % (kind, ins, outs))


def wave(kind, p, a):
    f = p - math.floor(p)
    if kind == 0:
        return math.sin(2 * math.pi * p) * a
    if kind == 1:
        if 0 < f <= 0.25:
            return 4 * f * a
        if 0.25 < f <= 0.5:
            return (1 - 4 * (f - 0.25)) * a
        if 0.5 < f <= 0.75:
            return -4 * (f - 0.5) * a
        if 0.75 < f <= 1:
            return -(1 - 4 * (f - 0.75)) * a
        return 0.0
    if kind == 2:
        return 0.0 if 0 < f <= 0.5 else a
    return 0.0


def translation(x, y, z=0.0):
    m = np.eye(4)
    m[0, 3], m[1, 3], m[2, 3] = x, y, z
    return m


def texmat(flags, wtype, wpos, wamp, sdir, soff, rpos, pivot, t, fps, seg):
    w = wave(wtype, wpos, wamp)
    waving = flags & 4
    m = np.eye(4)
    if flags & 1:
        tx, ty = (w * sdir[0], w * sdir[1]) if waving else soff
        m[0, 3], m[1, 3], m[2, 3] = tx, ty, 1.0
    if flags & 2:
        angle = w * 2 * math.pi if waving else rpos
        c, s = math.cos(-angle), math.sin(-angle)
        m = np.eye(4)
        m[0, 0], m[0, 1], m[1, 0], m[1, 1] = c, -s, s, c
        m[0, 3], m[1, 3], m[2, 3] = 0.5, 0.5, 0.0
        m = m @ translation(pivot[0], pivot[1])
    if (flags & 8) and waving:
        k = abs(w)
        m[0, 3], m[1, 3], m[2, 3] = 0.5, 0.5, 0.0
        s = np.diag([k, k, k, 1.0])
        s[0, 3], s[1, 3] = -k / 2, -k / 2
        m = m @ s
    if flags & 16:
        frame = int(t * fps) if t * fps > 0 else 0
        m[0, 3] += frame * seg
    return m


for kind, p, a in [(0, 0.0, 2.0), (0, 0.125, 2.0), (0, 1.75, 0.5), (1, 0.0, 1.0), (1, 0.125, 1.0),
                   (1, 0.25, 1.0), (1, 0.375, 1.0), (1, 0.625, 1.0), (1, 0.875, 3.0), (1, 1.0, 1.0),
                   (2, 0.0, 1.5), (2, 0.25, 1.5), (2, 0.5, 1.5), (2, 0.75, 1.5), (2, 2.0, 1.5), (7, 0.3, 1.0)]:
    emit("wave", [kind, f32(p), f32(a)], [wave(kind, f32(p), f32(a))])

rows = [
    # flags, wave type, wave position, amplitude, scroll direction, scroll offset, rotation, pivot, time, fps, seg
    (0, 0, 0.3, 1.0, (1, 0), (0.2, 0.4), 0.7, (0.1, 0.2), 3.0, 4.0, 0.25),
    (1, 0, 0.3, 1.0, (1, 0), (0.2, 0.4), 0.0, (0, 0), 0.0, 0.0, 0.0),
    (1 | 4, 0, 0.125, 2.0, (0.5, -1.0), (0.2, 0.4), 0.0, (0, 0), 0.0, 0.0, 0.0),
    (1 | 4, 2, 0.75, 0.5, (1.0, 1.0), (0.2, 0.4), 0.0, (0, 0), 0.0, 0.0, 0.0),
    (2, 0, 0.0, 0.0, (0, 0), (0.3, 0.3), 0.9, (-0.5, -0.5), 0.0, 0.0, 0.0),
    (2 | 4, 1, 0.125, 0.25, (0, 0), (0, 0), 5.0, (0.25, -0.25), 0.0, 0.0, 0.0),
    (1 | 2, 0, 0.0, 0.0, (1, 1), (0.6, 0.1), 0.4, (-0.5, -0.5), 0.0, 0.0, 0.0),
    (8, 0, 0.2, 1.0, (0, 0), (0, 0), 0.0, (0, 0), 0.0, 0.0, 0.0),
    (8 | 4, 0, 0.2, 1.0, (0, 0), (0, 0), 0.0, (0, 0), 0.0, 0.0, 0.0),
    (8 | 4, 1, 0.625, 2.0, (0, 0), (0, 0), 0.0, (0, 0), 0.0, 0.0, 0.0),
    (16, 0, 0.0, 0.0, (0, 0), (0, 0), 0.0, (0, 0), 2.6, 3.0, 0.125),
    (16 | 1, 0, 0.0, 0.0, (0, 0), (0.05, 0.5), 0.0, (0, 0), 1.01, 7.0, 0.1),
    (1 | 2 | 4 | 8 | 16, 0, 0.1, 0.8, (1, 2), (0.3, 0.3), 0.5, (-0.5, -0.5), 0.95, 10.0, 0.01),
]
for flags, wtype, wpos, wamp, sdir, soff, rpos, pivot, t, fps, seg in rows:
    ins = [flags, wtype, f32(wpos), f32(wamp), f32(sdir[0]), f32(sdir[1]), f32(soff[0]), f32(soff[1]), f32(rpos),
           f32(pivot[0]), f32(pivot[1]), f32(t), f32(fps), f32(seg)]
    m = texmat(flags, wtype, ins[2], ins[3], ins[4:6], ins[6:8], ins[8], ins[9:11], ins[11], ins[12], ins[13])
    emit("texmat", ins, m)
