#!/usr/bin/env python3
"""An AI turret's aim angles in 32-bit floats: the point and the muzzle taken into the turret's space, the
lead for the projectile's speed (with the share of the turret's own velocity), the ballistic pitch, and the
yaw and pitch of the result.

Request lines (stdin), one answer line "yaw pitch" each:
  TURRETYAW PX PY PZ  MX MY MZ  TX TY TZ  VX VY VZ  OX OY OZ  SPEED INHERIT GRAVITYMOD BALLISTIC SEEKS
(the turret turned by TURRETYAW about z at P, its muzzle M, the target T moving at V, the turret moving at O,
all in world space). The yaw is in [0, 2pi); the pitch is what the turret turns to (positive aims down).
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from referenceOutput import rotation  # noqa: E402

F = np.float32


def angles(v):
    yaw = F(math.atan2(v[0], v[1]))
    if yaw < 0:
        yaw = F(yaw + F(2 * math.pi))
    pitch = F(math.atan2(abs(v[2]), max(abs(v[0]), abs(v[1]))))
    return yaw, (-pitch if v[2] < 0 else pitch)


def aim(turret_yaw, p, m, t, v, o, speed, inherit, gravity_mod, ballistic, seeks):
    # A positive turret yaw turns its forward axis (y) towards x: the right-handed rotation by -yaw.
    r = rotation([0, 0, 1], -turret_yaw)
    to_object = lambda w: F(r.T @ (np.asarray(w, dtype=np.float64) - p))  # noqa: E731
    muzzle = to_object(m)
    target = to_object(t)
    d_vec = target - muzzle
    ballistic_pitch = None
    if not seeks and speed != -1:
        d = F(np.sqrt(np.sum(d_vec * d_vec, dtype=F)))
        s = F(speed)
        if inherit > 0:
            k = F(inherit)
            s = F(np.linalg.norm(np.array([k * o[0], F(speed) + k * o[1], k * o[2]], dtype=F)))
        if s != 0:
            target = target + F(np.asarray(v, dtype=F) * F(d / s))
            d_vec = target - muzzle
        if ballistic:
            g = F(F(-9.81) * F(gravity_mod))
            u = F(speed)
            h = d_vec[2]
            u2, d2 = F(u * u), F(d * d)
            u4 = F(u2 * u2)
            if F(g * d2) != 0 and u4 != 0:
                root = F(d2 - F(F(d2 * d2) * g * g) / u4 + F(F(2) * g * d2 * h) / u2)
                if root >= 0:
                    ballistic_pitch = F(-math.atan(F(u2 * F(math.sqrt(root) - d)) / F(g * d2)))
    yaw, pitch = angles(d_vec)
    return yaw, ballistic_pitch if ballistic_pitch is not None else F(-pitch)


def main():
    for line in sys.stdin:
        w = [float(x) for x in line.split()]
        if not w:
            continue
        p, m, t, v, o = (np.array(w[i:i + 3]) for i in (1, 4, 7, 10, 13))
        yaw, pitch = aim(w[0], p, m, t, v, o, w[16], w[17], w[18], w[19] != 0, w[20] != 0)
        print("%.9g %.9g" % (yaw, pitch))


if __name__ == "__main__":
    main()
