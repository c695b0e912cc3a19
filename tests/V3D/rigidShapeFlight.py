#!/usr/bin/env python3
"""A float32 model of a rigid shape in free flight (no contacts), written from the description of its forces.

Reads one line per flight:
  mass drag dragForce vertFactor buoyancy gravityMod integration ticks  px py pz  qx qy qz qw  lx ly lz  ax ay az
(the body has the inertia of a unit sphere, its centre of mass at the origin; l and a the linear and angular
momentum; drag the shape's drag, buoyancy its buoyancy as the water gives it). Prints one line per tick:
"px py pz qx qy qz qw vx vy vz wx wy wz", floats with %.9g.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rigidBody  # noqa: E402

f32 = np.float32
GRAVITY = f32(-20)
TICK = f32(0.032)


def fly(words):
    v = [f32(w) for w in words]
    mass, drag, drag_force, vert_factor, buoyancy, gravity_mod = v[:6]
    integration, ticks = int(v[6]), int(v[7])
    pos, q, lin, ang = v[8:11], v[11:15], v[15:18], v[18:21]
    # A body with a placeholder box; its inertia is replaced by the sphere's below.
    body = rigidBody.Body([mass, 1, 1, 1, 0, 0, 0, *pos, *q, *lin, *ang, 0, 0, 0, 0, 0, 0, 0, 0])
    body.inv_obj = np.diag(rigidBody.vec(1, 1, 1) / (f32(0.4) * mass)).astype(np.float32)
    body.update_tensor()
    body.update_velocity()
    body.update_com()
    out = []
    dt = TICK / f32(integration) if integration else f32(0)
    for _ in range(ticks):
        for _ in range(integration):
            vel = body.lin_vel
            gravity = mass * GRAVITY * gravity_mod
            lift = buoyancy * -GRAVITY * mass * gravity_mod
            vert_drag = drag_force * vert_factor * vel[2]
            force = rigidBody.vec(0, 0, 0)
            force[0] -= drag_force * vel[0]
            force[1] -= drag_force * vel[1]
            force = force - vel * drag
            force[2] += gravity + lift - vert_drag
            body.force = force
            body.ang_force = -(body.ang_mom * drag)
            body.integrate(dt)
        out.append(" ".join("%.9g" % x for x in [*body.pos, *body.q, *body.lin_vel, *body.ang_vel]))
    return out


def main():
    for line in sys.stdin:
        if line.strip():
            print("\n".join(fly(line.split())))


if __name__ == "__main__":
    main()
