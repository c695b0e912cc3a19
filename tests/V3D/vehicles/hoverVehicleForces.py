#!/usr/bin/env python3
"""A float32 model of a hover vehicle over the flat ground z = 0 (its normal straight up, no water, no
contacts), written from the description of its moves and forces.

Reads one line per request. A flight:
  fly mass drag dragForce vertFactor floatingThrustFactor mainThrustForce reverseThrustForce strafeThrustForce
      turboFactor stabLenMin stabLenMax stabSpringConstant stabDampingConstant gyroDrag normalForce
      restorativeForce steeringForce rollForce pitchForce floatingGravMag brakingForce brakingActivationSpeed
      maxSteeringAngle  minX minY minZ maxX maxY maxZ  integration  px py pz  qx qy qz qw  lx ly lz  ax ay az
      then groups "ticks x y yaw pitch jet" of moves, each held for its ticks
(the body has the inertia of a unit sphere, its centre of mass at the origin; min and max its object box;
dragForce as preload leaves it). Prints one line per tick: "px py pz qx qy qz qw vx vy vz", floats with %.9g.
The ground alignment alone:
  align normalForce restorativeForce  upx upy upz  front(0|1) nx ny nz w  back(0|1) nx ny nz w
prints the moment "mx my mz".
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import rigidBody  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jetFlight  # noqa: E402

f32 = np.float32
vec = rigidBody.vec
GRAVITY = f32(-20)
NAMES = ("mass drag dragForce vertFactor floatingThrustFactor mainThrustForce reverseThrustForce "
         "strafeThrustForce turboFactor stabLenMin stabLenMax stabSpringConstant stabDampingConstant gyroDrag "
         "normalForce restorativeForce steeringForce rollForce pitchForce floatingGravMag brakingForce "
         "brakingActivationSpeed maxSteeringAngle").split()


def length(v):
    return f32(np.sqrt(f32(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])))


def dot(a, b):
    return f32(a[0] * b[0] + a[1] * b[1] + a[2] * b[2])


def cross(a, b):
    return vec(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalize(v):
    sq = f32(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    if sq == 0:
        return vec(0, 0, 1)
    return v * (f32(1) / f32(np.sqrt(sq)))


def mulv(r, v):
    return vec(r[0, 0] * v[0] + r[0, 1] * v[1] + r[0, 2] * v[2],
               r[1, 0] * v[0] + r[1, 1] * v[1] + r[1, 2] * v[2],
               r[2, 0] * v[0] + r[2, 1] * v[1] + r[2, 2] * v[2])


def alignment(normal_force, restorative, up, front, back):
    """front and back: None or (normal, weight)."""
    def toward(n, scale):
        d = up - n
        return cross(up, n) * scale if dot(d, d) > f32(0.00001) else vec(0, 0, 0)

    if front and back:
        (nf, wf), (nb, wb) = front, back
        d = dot(nf, nb)
        if d > f32(0.999):
            return toward(nf, normal_force * wf)
        weights = wf + wb
        if weights == 0:
            return vec(0, 0, 0)
        axis = normalize(cross(nf, nb))
        angle = f32(np.arccos(d)) * wf / weights
        half = angle * f32(0.5)
        q = vec(*(axis * f32(np.sin(half))), f32(np.cos(half)))
        return toward(rigidBody.qrotate(q, nb), normal_force * weights * f32(0.5))
    if front or back:
        n, w = front or back
        return toward(n, normal_force * w)
    return toward(vec(0, 0, 1), restorative)


class Craft:
    def __init__(self, p, box, body):
        self.p, self.box, self.body = p, box, body
        self.steer = vec(0, 0)
        self.throttle = f32(0)
        self.inputs = [f32(0)] * 4
        self.jetting = False

    def update_move(self, x, y, yaw, pitch, jet):
        limit = self.p["maxSteeringAngle"]
        self.throttle = y
        self.steer = vec(min(max(self.steer[0] + yaw, -limit), limit), min(max(self.steer[1] + pitch, -limit), limit))
        self.jetting = jet != 0  # no drain, no minimum energy
        zero = f32(0)
        self.inputs = [max(y, zero), max(-y, zero), max(-x, zero), max(x, zero)]

    def stab_length(self, speed):
        p = self.p
        top = (p["mainThrustForce"] + p["strafeThrustForce"]) / p["dragForce"]
        ratio = f32(0) if not top > 0 else f32(1) - (top - min(top, speed)) / top
        return p["stabLenMin"] + (p["stabLenMax"] - p["stabLenMin"]) * ratio

    def forces(self):
        p, b, box = self.p, self.body, self.box
        r = rigidBody.qmatrix(b.q)
        vel = b.lin_vel
        gravity = vec(0, 0, GRAVITY * p["mass"] * f32(1))
        fwd, rev, left, right = self.inputs
        main, reverse, strafe = p["mainThrustForce"], p["reverseThrustForce"], p["strafeThrustForce"]
        local = (vec(0, 1, 0) * (fwd * main) + vec(0, -1, 0) * (rev * reverse) + vec(-1, 0, 0) * (left * strafe) +
                 vec(1, 0, 0) * (right * strafe))
        thrust = mulv(r, local)
        if self.jetting:
            thrust = thrust * p["turboFactor"]
        force = vec(0, 0, 0)
        span = self.stab_length(length(vel))
        ext = mulv(r, vec(0, 0, -span))
        mid_x = (box[0] + box[3]) / f32(2)
        mid_z = (box[2] + box[5]) / f32(2)
        stabs = []
        really_floating = True
        for local_point in (vec(mid_x, box[4], mid_z), vec(mid_x, box[1], mid_z)):
            point = mulv(r, local_point) + b.pos
            end = point + ext * f32(2)
            compression, normal = f32(0), None
            if point[2] >= 0 and end[2] < 0:
                really_floating = False
                t = point[2] / (point[2] - end[2])
                if t <= f32(0.5):
                    compression = (f32(1) - f32(2) * t) * span
                normal = (vec(0, 0, 1), f32(1) if t < f32(0.5) else f32(1) - (t - f32(0.5)) * f32(2))
            stabs.append((compression, normal))
        lift = normalize(-ext)
        floating = True
        for compression, _ in stabs:
            if compression == 0:
                continue
            floating = False
            force = force + (lift * (compression * p["stabSpringConstant"]) +
                             lift * (-min(dot(lift, vel), f32(0.7)) * p["stabDampingConstant"]))
        force = force + (gravity * p["floatingGravMag"] if really_floating else gravity)
        speed = length(vel)
        if self.throttle == 0 and left == 0 and right == 0 and speed != 0 and speed < p["brakingActivationSpeed"]:
            force = force + normalize(-vel) * p["brakingForce"]
        moment = -b.ang_mom * p["gyroDrag"]
        xv, yv, zv = r[:, 0].copy(), r[:, 1].copy(), r[:, 2].copy()
        moment = moment + alignment(p["normalForce"], p["restorativeForce"], zv, stabs[0][1], stabs[1][1])
        moment = moment - normalize(cross(xv, yv)) * (self.steer[0] * p["steeringForce"])
        moment = moment - normalize(cross(xv, zv)) * (self.steer[0] * p["rollForce"])
        moment = moment - normalize(cross(yv, zv)) * (self.steer[1] * p["pitchForce"])
        dragged = vel.copy()
        if floating:
            dragged[0] *= f32(0.25)
            dragged[1] *= f32(0.25)
        dragged[2] *= p["vertFactor"]
        force = force - dragged * p["dragForce"]
        force = force + (thrust * p["floatingThrustFactor"] if floating else thrust)
        force = force - vel * p["drag"]
        moment = moment - b.ang_mom * p["drag"]
        b.force, b.ang_force = force.astype(np.float32), moment.astype(np.float32)


def fly(words):
    v = [f32(w) for w in words]
    p = dict(zip(NAMES, v))
    at = len(NAMES)
    box = v[at:at + 6]
    integration = int(v[at + 6])
    pos, q, lin, ang = v[at + 7:at + 10], v[at + 10:at + 14], v[at + 14:at + 17], v[at + 17:at + 20]
    moves = v[at + 20:]
    body = jetFlight.sphere_body(p["mass"], pos, q, lin, ang)
    craft = Craft(p, box, body)
    return jetFlight.fly(craft, body, integration, moves)


def align(words):
    v = [f32(w) for w in words]
    side = lambda at: (vec(*v[at + 1:at + 4]), v[at + 4]) if v[at] else None
    m = alignment(v[0], v[1], vec(*v[2:5]), side(5), side(10))
    return ["%.9g %.9g %.9g" % tuple(m)]


def main():
    for line in sys.stdin:
        words = line.split()
        if words:
            print("\n".join(fly(words[1:]) if words[0] == "fly" else align(words[1:])))


if __name__ == "__main__":
    main()
