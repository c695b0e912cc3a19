#!/usr/bin/python3
"""A float32 model of an item's motion and of the client's reading of its position, written from their
description, for items over one flat floor (the top face of a wide slab) in a world without water.

Input lines, each a command and a JSON object:
  fly {"pos": [x,y,z], "vel": [..], "ticks": n, "gravityMod": g, "maxVelocity": m, "friction": f,
       "elasticity": e, "drag": d, "boxZ": [minZ, maxZ], "floor": z or null,
       "water": null or {"top": z, "density": D, "viscosity": V}, "density": item density}
     prints one line per tick: "x y z vx vy vz atRest woke", floats with %.9g. The floor is static and
     terrain-like; the water fills the box from (-10, -10, -10) to (10, 10, top). The item's box is 0.5
     wide in x and y; it starts awake, and each tick's water (drag, buoyancy) takes effect the next tick.
  warp {"deltaPos": [..], "posVec": [..], "dt": t, "oldVel": [..], "pos": [..], "vel": [..], "atRest": 0|1,
        "mayWarp": 0|1, "added": 0|1, "minWarp": a, "maxWarp": b}
     prints "warpTicks offset(x,y,z) posVec(x,y,z) dt deltaPos(x,y,z) moved", moved 1 when the transform
     takes the new position.
"""
import json
import math
import sys

import numpy as np

f32 = np.float32
DT = f32(0.032)
GRAVITY = f32(-20.0)
WAKE_TICKS = 65


def vec(values):
    return [f32(v) for v in values]


def length(v):
    return np.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])


def fly(p):
    pos, vel = vec(p["pos"]), vec(p["vel"])
    gm, maxv = f32(p["gravityMod"]), f32(p["maxVelocity"])
    fric, elast, data_drag = f32(p["friction"]), f32(p["elasticity"]), f32(p["drag"])
    minz, maxz = f32(p["boxZ"][0]), f32(p["boxZ"][1])
    floor = None if p["floor"] is None else f32(p["floor"])
    drag, buoyancy = data_drag, f32(0.0)
    water = p.get("water")
    at_rest, counter = False, 0
    out = []
    for _ in range(p["ticks"]):
        woke = 0
        if at_rest:
            counter += 1
            if counter >= WAKE_TICKS:
                at_rest, counter, woke = False, 0, 1
        if at_rest:
            out.append(line(pos, vel, at_rest, woke))
            continue
        dt = DT
        # velocity
        vel[2] = vel[2] + gm * GRAVITY * dt
        if maxv > f32(0.0):
            speed = length(vel)
            if speed > maxv * f32(1.05):
                k = f32(1.0) - maxv / speed
                vel = [c - c * k * f32(0.1) for c in vel]
        vel[2] = vel[2] - dt * gm * GRAVITY * f32(1.0) * buoyancy
        vel = [c - dt * drag * c for c in vel]
        # the ray from the top now to the bottom at the end of the step
        contact = False
        if floor is not None:
            top = pos[2] + maxz
            bottom = (pos[2] + vel[2] * dt) + minz
            if top >= floor >= bottom and -vel[2] >= f32(0.0):
                d = -vel[2]
                vt = [vel[0], vel[1], vel[2] + d]
                tangential = length(vt)
                limit = fric * d
                if tangential > limit:
                    r = limit / tangential
                    vt = [c * r for c in vt]
                s = (elast + f32(1.0)) * d + f32(0.002)
                n = [f32(0.0), f32(0.0), f32(1.0)]
                vel = [vel[i] + (n[i] * s - vt[i]) for i in range(3)]
                contact = True
        # moving up or clear of the floor, the sweep meets nothing
        pos = [pos[i] + vel[i] * dt for i in range(3)]
        if water is not None:
            drag, buoyancy = in_water(pos, minz, maxz, water, data_drag, f32(p["density"]))
        if contact and length(vel) < f32(0.15):
            at_rest, counter = True, 0
            vel = [f32(0.0)] * 3
        out.append(line(pos, vel, at_rest, woke))
    return out


def in_water(pos, minz, maxz, water, data_drag, density):
    """The drag and buoyancy of the part of the item's box under the water's top."""
    half = f32(0.25)
    lo = [pos[0] - half, pos[1] - half, pos[2] + minz]
    hi = [pos[0] + half, pos[1] + half, pos[2] + maxz]
    wlo = [f32(-10.0)] * 3
    whi = [f32(10.0), f32(10.0), f32(water["top"])]
    inside, whole = f32(1.0), f32(1.0)
    for k in range(3):
        inside = inside * max(f32(0.0), min(hi[k], whi[k]) - max(lo[k], wlo[k]))
        whole = whole * (hi[k] - lo[k])
    coverage = inside / whole
    if coverage < f32(0.25):
        return data_drag, f32(0.0)
    drag = (f32(1.0) - coverage) * data_drag + coverage * f32(water["viscosity"])
    return drag, coverage * f32(water["density"]) / density


def line(pos, vel, at_rest, woke):
    return " ".join("%.9g" % c for c in pos + vel) + " %d %d" % (at_rest, woke)


def warp(p):
    delta_pos, pos_vec, dt = vec(p["deltaPos"]), vec(p["posVec"]), f32(p["dt"])
    new_pos = vec(p["pos"])
    new_vel = [f32(0.0)] * 3 if p["atRest"] else vec(p["vel"])
    old_speed = length(vec(p["oldVel"]))
    min_warp, max_warp = f32(p["minWarp"]), max(int(p["maxWarp"]), 1)
    ticks_out, offset, moved = 0, [f32(0.0)] * 3, 1
    if p["mayWarp"] and p["added"]:
        offset = [new_pos[i] - delta_pos[i] for i in range(3)]
        s = (length(new_vel) + old_speed) * f32(0.5) * DT
        ticks = length(offset) / s if s > f32(0.00001) else f32(max_warp)
        if ticks > min_warp:
            ticks_out = min(max(int(math.floor(ticks + f32(0.5))), 1), max_warp)
            offset = [c / f32(ticks_out) for c in offset]
            return fmt(ticks_out, offset, pos_vec, dt, delta_pos, 0)
        shown = [delta_pos[i] + pos_vec[i] * dt for i in range(3)]
        shown_len = length([c * dt for c in pos_vec])
        vec_len = length(pos_vec)
        pos_vec = [shown[i] - new_pos[i] for i in range(3)]
        if shown_len != f32(0.0):
            pos_vec = [c * (vec_len / shown_len) for c in pos_vec]
    else:
        pos_vec, dt = [f32(0.0)] * 3, f32(0.0)
    return fmt(ticks_out, offset, pos_vec, dt, new_pos, moved)


def fmt(ticks, offset, pos_vec, dt, delta_pos, moved):
    join = lambda v: ",".join("%.9g" % c for c in v)  # noqa: E731
    return "%d %s %s %.9g %s %d" % (ticks, join(offset), join(pos_vec), dt, join(delta_pos), moved)


def main():
    for text in sys.stdin:
        command, _, body = text.strip().partition(" ")
        if not body:
            continue
        p = json.loads(body)
        if command == "fly":
            print("\n".join(fly(p)))
        else:
            print(warp(p))


if __name__ == "__main__":
    main()
