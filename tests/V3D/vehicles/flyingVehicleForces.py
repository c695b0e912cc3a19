#!/usr/bin/env python3
"""A float32 model of a flying vehicle in open air (no ground in reach of its hover jet, no contacts, no
flight ceiling), written from the description of its moves and forces.

Reads one line per flight:
  mass drag minDrag jetForce maxSteeringAngle maneuveringForce horizontalSurfaceForce verticalSurfaceForce
  autoInputDamping steeringForce steeringRollForce rollForce autoAngularForce rotationalDrag autoLinearForce
  maxAutoSpeed vertThrustMultiple integration  px py pz  qx qy qz qw  lx ly lz  ax ay az
  then groups "ticks x y yaw pitch jet" of moves, each held for its ticks
(the body has the inertia of a unit sphere, its centre of mass at the origin; l and a its linear and
angular momentum; drag the container's). Prints one line per tick:
"px py pz qx qy qz qw vx vy vz", floats with %.9g.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import rigidBody  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jetFlight  # noqa: E402

f32 = np.float32
GRAVITY = f32(-20)
NAMES = ("mass drag minDrag jetForce maxSteeringAngle maneuveringForce horizontalSurfaceForce "
         "verticalSurfaceForce autoInputDamping steeringForce steeringRollForce rollForce autoAngularForce "
         "rotationalDrag autoLinearForce maxAutoSpeed vertThrustMultiple").split()


def length(v):
    return f32(np.sqrt(np.dot(v, v)))


class Craft:
    def __init__(self, p, body):
        self.p, self.body = p, body
        self.steer = rigidBody.vec(0, 0)
        self.thrust = rigidBody.vec(0, 0)
        self.direction = 2
        self.jetting = False

    def update_move(self, x, y, yaw, pitch, jet):
        p = self.p
        limit = p["maxSteeringAngle"]
        self.steer = rigidBody.vec(min(max(self.steer[0] + yaw, -limit), limit),
                                   min(max(self.steer[1] + pitch, -limit), limit))
        self.jetting = jet != 0  # no drain, no minimum energy
        if length(self.body.lin_vel) < p["maxAutoSpeed"]:
            self.steer = self.steer * p["autoInputDamping"]
        self.thrust = rigidBody.vec(x, y)
        self.direction = 0 if y > 0 else 1 if y < 0 else 2

    def forces(self):
        p, b = self.p, self.body
        r = rigidBody.qmatrix(b.q)
        xv, yv, zv = r[:, 0].copy(), r[:, 1].copy(), r[:, 2].copy()
        vel = b.lin_vel
        weight = -GRAVITY * p["mass"] * f32(1)
        force = rigidBody.vec(0, 0, -weight)
        moment = rigidBody.vec(0, 0, 0)
        force = force - vel * p["minDrag"]
        moment = moment - b.ang_mom * p["rotationalDrag"]
        speed = length(vel)
        if speed < p["maxAutoSpeed"]:
            a = f32(1) - speed / p["maxAutoSpeed"]
            moment = moment - xv * (p["autoAngularForce"] * a) * yv[2]
            force = force - yv * (p["autoLinearForce"] * a) * np.dot(yv, vel)
            force = force - xv * (p["autoLinearForce"] * a) * np.dot(xv, vel)
        # Nothing below within reach: height 1, the hover jet carries nine tenths of the weight.
        vf = weight
        vf = vf - vf * f32(1) * f32(0.1)
        force = force + zv * vf
        force = force - xv * np.dot(xv, vel) * p["horizontalSurfaceForce"]
        force = force - zv * np.dot(zv, vel) * p["verticalSurfaceForce"]
        if self.jetting:
            jet = p["jetForce"] * f32(1)
            if self.direction == 0:
                force = force + yv * jet
            elif self.direction == 1:
                force = force - yv * jet
            else:
                force = force + zv * (jet * p["vertThrustMultiple"])
        force = force + (yv * (self.thrust[1] * p["maneuveringForce"] * f32(1)) +
                         xv * (self.thrust[0] * p["maneuveringForce"] * f32(1)))
        sx = self.steer[0] / p["maxSteeringAngle"]
        sx = sx * abs(sx)
        sy = self.steer[1] / p["maxSteeringAngle"]
        sy = sy * abs(sy)
        moment = moment - xv * sy * p["steeringForce"]
        moment = moment - zv * sx * p["steeringForce"]
        moment = moment + yv * sx * p["steeringRollForce"]
        roll = p["autoAngularForce"] * xv[2] - p["rollForce"] * np.dot(xv, vel)
        moment = moment + yv * roll
        force = force - vel * p["drag"]
        b.force, b.ang_force = force.astype(np.float32), moment.astype(np.float32)


def fly(words):
    v = [f32(w) for w in words]
    p = dict(zip(NAMES, v))
    at = len(NAMES)
    integration = int(v[at])
    pos, q, lin, ang = v[at + 1:at + 4], v[at + 4:at + 8], v[at + 8:at + 11], v[at + 11:at + 14]
    moves = v[at + 14:]
    body = jetFlight.sphere_body(p["mass"], pos, q, lin, ang)
    craft = Craft(p, body)
    return jetFlight.fly(craft, body, integration, moves)


def main():
    for line in sys.stdin:
        if line.strip():
            print("\n".join(fly(line.split())))


if __name__ == "__main__":
    main()
