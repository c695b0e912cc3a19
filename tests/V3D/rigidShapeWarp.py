#!/usr/bin/env python3
"""A float32 model of a client's correction of a rigid shape toward a server update, written from the
description of the blends.

Reads one line:
  pos(3) posVec(3) rot0(4) rot1(4) dt  scenePos(3)  oldSpeed  newPos(3) newRot(4) newSpeed  ticks
(rot0 the new and rot1 the old rotation of the interpolation state, dt its current interpolation point,
scenePos where the last tick placed the shape, oldSpeed and newSpeed the speeds before and after the update).
Prints "warp <warpTicks> pos(3) posVec(3) rot0(4) rot1(4) warpOffset(3)" after the update, then one line per
tick "<x> <y> <z> <qx> <qy> <qz> <qw>" of where each warp tick places the shape.
"""
import sys

import numpy as np

f32 = np.float32
TICK = f32(0.032)
MAX_WARP = f32(3)


def slerp(a, b, t):
    """The engine's spherical interpolation from a to b along the shorter arc (not normalised)."""
    c = f32(np.dot(a, b))
    sign = f32(-1) if c < 0 else f32(1)
    c = f32(abs(c))
    if f32(1) - c > f32(0.00001):
        omega = f32(np.arccos(c))
        inv = f32(1) / f32(np.sin(omega))
        fa = f32(np.sin((f32(1) - t) * omega)) * inv
        fb = sign * f32(np.sin(t * omega)) * inv
    else:
        fa, fb = f32(1) - t, sign * t
    return (fa * a + fb * b).astype(np.float32)


def extrapolate(a, b, t):
    """The q for which slerp(a, q, t) gives b."""
    c = f32(np.dot(a, b))
    sign = f32(-1) if c < 0 else f32(1)
    c = f32(abs(c))
    if f32(1) - c > f32(0.00001):
        omega = f32(np.arccos(c))
        omega2 = omega / t
        inv = f32(1) / f32(np.sin(omega))
        fb = sign * f32(np.sin(omega2)) * inv
        fa = -f32(np.sin((f32(1) - t) * omega2)) * inv
    else:
        fb, fa = sign / t, -(f32(1) - t) / t
    return (fa * a + fb * b).astype(np.float32)


def main():
    v = [f32(w) for w in sys.stdin.read().split()]
    vec = lambda i, n: np.array(v[i:i + n], dtype=np.float32)
    pos, pos_vec, rot0, rot1, dt = vec(0, 3), vec(3, 3), vec(6, 4), vec(10, 4), v[14]
    scene, old_speed = vec(15, 3), v[18]
    new_pos, new_rot, new_speed, ticks_out = vec(19, 3), vec(22, 4), v[26], int(v[27])

    shown = pos + pos_vec * dt
    offset = new_pos - shown
    travel = (new_speed + old_speed) * f32(0.5) * TICK
    distance = f32(np.sqrt(np.dot(offset, offset)))
    if travel == 0 or distance / travel > MAX_WARP:
        ticks = dt + MAX_WARP
    else:
        ticks = distance / travel
        ticks = dt + f32(np.ceil(ticks - dt)) if ticks > dt else dt
    if dt != 0:
        share = dt / ticks
        pos = shown + offset * share
        pos_vec = (shown - pos) / dt
        shown_rot = slerp(rot0, rot1, dt)
        rot0 = slerp(shown_rot, new_rot, share)
        rot1 = extrapolate(rot0, shown_rot, dt)
    warp_ticks = int(np.floor(ticks))
    warp_rot = (rot0, new_rot)
    if warp_ticks:
        offset = (new_pos - pos) / f32(warp_ticks)
    print(" ".join(["warp", str(warp_ticks)] + ["%.9g" % x for x in [*pos, *pos_vec, *rot0, *rot1, *offset]]))
    # Each warp tick goes on from the last position shown (scene is where the last tick left the shape, which
    # the first warp step does not use).
    scene = pos
    for count in range(1, min(warp_ticks, ticks_out) + 1):
        scene = scene + offset
        rot = slerp(warp_rot[0], warp_rot[1], f32(count) / f32(warp_ticks))
        print(" ".join("%.9g" % x for x in [*scene, *rot]))


if __name__ == "__main__":
    main()
