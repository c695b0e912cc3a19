#!/usr/bin/env python3
"""A turret's limits, move clamp, turning and node transforms in 32-bit floats.

Request lines (stdin), one answer line each:
  options MAXYAWSPEED MAXPITCHSPEED ACTIVATETIME MINYAW MAXYAW MINPITCH MAXPITCH
      -> yawSpeed pitchSpeed activateTimeMs minYaw maxYaw minPitch maxPitch (radians, per tick, ms)
  clamp ROTYAW YAW PITCH MINYAW MAXYAW YAWSPEED PITCHSPEED CONTROLLED SKIP
      -> the clamped move's yaw and pitch
  rest ROTPITCH ROTYAW MINYAW MAXYAW MINPITCH MAXPITCH YAWSPEED PITCHSPEED TICKS
      -> pitch and yaw after each tick of turning back to rest (2 x TICKS numbers)
  nodes YAW PITCH TX TY TZ WX WY WZ
      -> the shape-space transforms of "codeTurret" (at T under the root) and "codeWeapon" (at W under
         "codeTurret"), 16 row-major numbers each
Numbers print with 9 significant digits, which single precision reads back exactly.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from referenceOutput import rotation  # noqa: E402

F = np.float32
PI = F(math.pi)
TWO_PI = F(2 * math.pi)
HALF_PI = F(math.pi / 2)


def deg_to_rad(d):
    return F(F(d) * PI) / F(180)


def options(max_yaw_speed, max_pitch_speed, activate_time, min_yaw, max_yaw, min_pitch, max_pitch):
    tick = F(0.032)
    yaw_speed = deg_to_rad(max_yaw_speed) * tick
    pitch_speed = deg_to_rad(max_pitch_speed) * tick
    ms = F(activate_time) * F(1000)
    if not ms > 0:
        ms = 0
    elif ms >= 4294967296.0:
        ms = 4294967295
    ms = F(int(ms))
    min_yaw, max_yaw = min(F(min_yaw), F(0)), max(F(max_yaw), F(0))
    min_pitch, max_pitch = min(F(min_pitch), F(0)), max(F(max_pitch), F(0))
    lo_yaw = -PI if min_yaw <= -180 else deg_to_rad(min_yaw)
    hi_yaw = PI if max_yaw >= 180 else deg_to_rad(max_yaw)
    lo_pitch = -HALF_PI if min_pitch < -90 else deg_to_rad(min_pitch)
    hi_pitch = HALF_PI if max_pitch > 90 else deg_to_rad(max_pitch)
    return [yaw_speed, pitch_speed, ms, lo_yaw, hi_yaw, lo_pitch, hi_pitch]


def wrap_once(a):
    if a > PI:
        return F(a - TWO_PI)
    if a < -PI:
        return F(a + TWO_PI)
    return a


def clamp(rot_yaw, yaw, pitch, min_yaw, max_yaw, yaw_speed, pitch_speed, controlled, skip):
    y = wrap_once(F(np.fmod(F(yaw), TWO_PI)))
    current = F(rot_yaw)
    target = wrap_once(F(y + current))
    current = wrap_once(current)
    opposite = (current < 0) != (target < 0)
    back = (current > HALF_PI and target < -HALF_PI) or (target > HALF_PI and current < -HALF_PI)
    held = not controlled and min_yaw <= target <= max_yaw and opposite and back
    if target < min_yaw:
        y = F(y - F(target - min_yaw))
    elif target > max_yaw:
        y = F(y - F(target - max_yaw))
    if not held:
        y = wrap_once(y)
    pitch = F(pitch)
    if not skip:
        y = min(max(y, -yaw_speed), yaw_speed)
        pitch = min(max(pitch, -pitch_speed), pitch_speed)
    return F(y), F(pitch)


def turn(rot, yaw, pitch, min_pitch, max_pitch):
    d = pitch if pitch <= PI else F(pitch - TWO_PI)
    new_pitch = min(max(F(rot[0] + d), min_pitch), max_pitch)
    d = yaw if yaw <= PI else F(yaw - TWO_PI)
    new_yaw = F(rot[1] + d)
    if new_yaw < 0:
        new_yaw = F(new_yaw + TWO_PI)
    elif new_yaw > TWO_PI:
        new_yaw = F(new_yaw - TWO_PI)
    return [F(new_pitch), new_yaw]


def rest(rot_pitch, rot_yaw, min_yaw, max_yaw, min_pitch, max_pitch, yaw_speed, pitch_speed, ticks):
    rot = [F(rot_pitch), F(rot_yaw)]
    out = []
    for _ in range(int(ticks)):
        if rot[0] != 0 or rot[1] != 0:
            yaw, pitch = clamp(rot[1], -rot[1], -rot[0], min_yaw, max_yaw, yaw_speed, pitch_speed, False, False)
            rot = turn(rot, yaw, pitch, min_pitch, max_pitch)
        out += rot
    return out


def nodes(yaw, pitch, tx, ty, tz, wx, wy, wz):
    # A positive yaw turns the forward axis (y) towards x and a positive pitch turns it down: both are
    # right-handed rotations by the negated angle.
    turret = np.eye(4)
    turret[:3, :3] = rotation([0, 0, 1], -yaw)
    turret[:3, 3] = [tx, ty, tz]
    weapon = np.eye(4)
    weapon[:3, :3] = rotation([1, 0, 0], -pitch)
    weapon[:3, 3] = [wx, wy, wz]
    return list(turret.ravel()) + list((turret @ weapon).ravel())


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        args = [F(float(w)) for w in words[1:]]
        if words[0] == "options":
            out = options(*args)
        elif words[0] == "clamp":
            out = clamp(*args[:7], args[7] != 0, args[8] != 0)
        elif words[0] == "rest":
            out = rest(*args)
        elif words[0] == "nodes":
            out = nodes(*(float(a) for a in args))
        else:
            raise SystemExit("unknown request " + words[0])
        print(" ".join("%.9g" % float(v) for v in out))


if __name__ == "__main__":
    main()
