"""What the flying and hover vehicle models share: a body with the inertia of a unit sphere and its centre
of mass at the origin, and a flight of ticks under held moves, a line of state per tick."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import rigidBody  # noqa: E402

f32 = np.float32
TICK = f32(0.032)


def sphere_body(mass, pos, q, lin, ang):
    body = rigidBody.Body([mass, 1, 1, 1, 0, 0, 0, *pos, *q, *lin, *ang, 0, 0, 0, 0, 0, 0, 0, 0])
    body.inv_obj = np.diag(rigidBody.vec(1, 1, 1) / (f32(0.4) * mass)).astype(np.float32)
    body.update_tensor()
    body.update_velocity()
    body.update_com()
    return body


def fly(craft, body, integration, moves):
    """moves: groups "ticks x y yaw pitch jet"; craft has update_move(x, y, yaw, pitch, jet) and forces().
    Returns "px py pz qx qy qz qw vx vy vz" per tick, floats with %.9g."""
    dt = TICK / f32(integration) if integration else f32(0)
    out = []
    for g in range(0, len(moves), 6):
        ticks, x, y, yaw, pitch, jet = moves[g:g + 6]
        for _ in range(int(ticks)):
            craft.update_move(x, y, yaw, pitch, jet)
            for _ in range(integration):
                craft.forces()
                body.integrate(dt)
            out.append(" ".join("%.9g" % v for v in [*body.pos, *body.q, *body.lin_vel]))
    return out
