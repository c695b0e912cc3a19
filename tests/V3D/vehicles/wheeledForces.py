#!/usr/bin/env python3
"""A float32 model of a wheeled car on flat ground at z = 0, written from the description of its wheel,
suspension and tire forces, stepped as the vehicle's substeps are (forces into momenta, then the position
moves with the new velocity). The body never touches the ground; only its wheels do.

Each input line holds, separated by "|":
  op integration
  mass boxX boxY boxZ restitution drag maxWheelSpeed engineTorque engineBrake brakeTorque jetForce
  springLength springForce springDamping antiSwayForce
  radius staticFriction kineticFriction lateralForce lateralDamping lateralRelaxation
      longitudinalForce longitudinalDamping longitudinalRelaxation
  yawSteering throttle braking jetting
  px py pz qx qy qz qw lx ly lz ax ay az          (position, orientation, linear and angular momentum)
  the wheels, ten numbers each: mx my mz opposite steering powered avel Dy Dx slipping
op is "tick" (integration substeps of 0.032 / integration s, each moving the body) or "forces" (one
wheel-force pass of dt = integration, the body not moved). Prints one line:
  px py pz qx qy qz qw lx ly lz ax ay az, then per wheel: contact extension avel Dy Dx slipping slip drive
floats with %.9g.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import rigidBody  # noqa: E402

f32 = np.float32
vec = rigidBody.vec
GRAVITY = f32(-20)
TICK = f32(0.032)
UP = vec(0, 0, 1)


def norm(v):
    return v / f32(np.sqrt(np.dot(v, v)))


class Wheel:
    def __init__(self, w):
        self.mount = vec(*w[0:3])
        self.opposite = int(w[3])
        self.steering = f32(w[4])
        self.powered = w[5] != 0
        self.avel, self.dy, self.dx = f32(w[6]), f32(w[7]), f32(w[8])
        self.slipping = w[9] != 0
        self.contact = False
        self.extension = f32(1)
        self.slip = f32(0)
        self.drive = f32(0)
        self.point = vec(0, 0, 0)


class Car:
    def __init__(self, groups):
        c = [f32(x) for x in groups[0]]
        (self.mass, bx, by, bz, restitution, self.drag, self.max_wheel_speed, self.engine_torque,
         self.engine_brake, self.brake_torque, self.jet_force) = c
        self.length, self.spring_force, self.damping, self.anti_sway = [f32(x) for x in groups[1]]
        (self.radius, self.static_friction, self.kinetic_friction, self.lateral_force, self.lateral_damping,
         self.lateral_relaxation, self.longitudinal_force, self.longitudinal_damping,
         self.longitudinal_relaxation) = [f32(x) for x in groups[2]]
        ctl = [f32(x) for x in groups[3]]
        self.yaw, self.throttle, self.braking, self.jetting = ctl[0], ctl[1], ctl[2] != 0, ctl[3] != 0
        s = [f32(x) for x in groups[4]]
        self.body = rigidBody.Body([self.mass, bx, by, bz, 0, 0, 0, *s[0:13], 0, 0, 0, 0, 0, 0,
                                    restitution, 0])
        self.wheels = [Wheel([f32(x) for x in g]) for g in groups[5:]]

    def axes(self):
        r = rigidBody.qmatrix(self.body.q)
        return r, r[:, 0], r[:, 1], r[:, 2]

    def point(self, r, p):
        return (r @ p).astype(np.float32) + self.body.pos

    def extend(self):
        r, _, _, _ = self.axes()
        for w in self.wheels:
            w.extension = f32(1)
            sp = self.point(r, w.mount)
            down = (r @ vec(0, 0, -self.length)).astype(np.float32)
            ts = self.radius / self.length
            end = sp + down * (f32(1) + ts)
            ts = ts / (f32(1) + ts)
            if sp[2] >= 0 and end[2] <= 0 and sp[2] != end[2]:
                t = sp[2] / (sp[2] - end[2])
                w.contact = True
                w.extension = f32(0) if t < ts else (t - ts) / (f32(1) - ts)
                w.point = sp + (end - sp) * t
            else:
                w.contact = False
                w.slipping = True

    def forces(self, dt):
        self.extend()
        b = self.body
        a_momentum = self.mass / f32(len(self.wheels))
        r, bx, by, bz = self.axes()
        q = -(self.yaw * abs(self.yaw))
        c, s = f32(np.cos(q)), f32(np.sin(q))
        brake_vel, drive = f32(0), f32(0)
        if self.braking:
            brake_vel = self.brake_torque / a_momentum * dt
        elif self.throttle != 0:
            drive = self.engine_torque * self.throttle
            if self.throttle > 0 and self.jetting:
                drive = drive * f32(2)
        else:
            brake_vel = self.engine_brake / a_momentum * dt

        force, torque = vec(0, 0, 0), vec(0, 0, 0)
        for w in self.wheels:
            fy = f32(0)
            if w.contact:
                pos = self.point(r, w.mount)
                ro = pos - b.world_com
                v = b.velocity_at(ro)
                spring = self.spring_force * (f32(1) - w.extension)
                if w.extension == 0:
                    n = -np.dot(v, UP)
                    if n >= 0:
                        force = force + UP * ((f32(1) + b.restitution) * n * b.zero(ro, UP))
                damping = max(self.damping * -(np.dot(bz, v) / self.length), f32(0))
                anti = f32(0)
                if w.opposite >= 0 and self.wheels[w.opposite].contact:
                    anti = max((self.wheels[w.opposite].extension - w.extension) * self.anti_sway, f32(0))
                fs = bz * (spring + damping + anti)
                force = force + fs
                torque = torque + np.cross(ro, fs)

                direction = bx * c + by * s * w.steering
                tire_y = norm(np.cross(UP, direction))
                tire_x = norm(np.cross(tire_y, UP))
                vc = b.velocity_at(w.point - b.world_com)
                xv, yv = np.dot(tire_x, vc), np.dot(tire_y, vc)

                ddy = (w.avel * self.radius - yv) - self.longitudinal_relaxation * abs(w.avel) * w.dy
                w.dy = w.dy + ddy * dt
                fy = self.longitudinal_force * w.dy + self.longitudinal_damping * ddy
                ddx = xv - self.lateral_relaxation * abs(w.avel) * w.dx
                w.dx = w.dx + ddx * dt
                fx = -(self.lateral_force * w.dx + self.lateral_damping * ddx)

                load = max(spring + damping + anti, f32(0))
                mu = self.kinetic_friction if w.slipping else self.static_friction
                grip = load * mu
                demand = fx * fx + fy * fy
                if demand > grip * grip:
                    k = f32(np.sqrt(grip * grip / demand))
                    fx, fy, w.dx, w.dy = fx * k, fy * k, w.dx * k, w.dy * k
                    w.slip = f32(1) - k
                    w.slipping = True
                else:
                    w.slipping = False
                    w.slip = f32(0)
                t = tire_x * fx + tire_y * fy
                hub = pos - bz * (self.length * w.extension)
                force = force + t
                torque = torque + np.cross(hub - b.world_com, t)
            else:
                w.drive = f32(0)
                w.slip = f32(0)
                w.dy = w.dy - self.longitudinal_relaxation * abs(w.avel) * w.dy * dt
                w.dx = w.dx - self.lateral_relaxation * abs(w.avel) * w.dx * dt

            if w.powered:
                max_avel = self.max_wheel_speed / self.radius
                w.drive = f32(1) - abs(w.avel) / max_avel if abs(w.avel) <= max_avel else f32(0)
            else:
                w.drive = f32(0)
            w.avel = w.avel + ((w.drive * drive - fy * self.radius) / a_momentum) * dt
            if brake_vel <= abs(w.avel):
                w.avel = w.avel - brake_vel if w.avel > 0 else w.avel + brake_vel
            else:
                w.avel = f32(0)

        if self.jetting:
            force = force + by * self.jet_force
        force = force - b.lin_vel * self.drag
        torque = torque - b.ang_mom * self.drag
        force[2] += self.mass * GRAVITY
        b.lin_mom = b.lin_mom + force * dt
        b.ang_mom = b.ang_mom + torque * dt
        b.update_velocity()

    def answer(self):
        b = self.body
        out = [*b.pos, *b.q, *b.lin_mom, *b.ang_mom]
        for w in self.wheels:
            out += [int(w.contact), w.extension, w.avel, w.dy, w.dx, int(w.slipping), w.slip, w.drive]
        return " ".join("%.9g" % x for x in out)


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        groups = [g.split() for g in line.split("|")]
        op, n = groups[0][0], groups[0][1]
        car = Car(groups[1:6] + [groups[6][i:i + 10] for i in range(0, len(groups[6]), 10)])
        if op == "tick":
            substeps = int(n)
            dt = TICK / f32(substeps)
            for _ in range(substeps):
                car.forces(dt)
                car.body.force = vec(0, 0, 0)
                car.body.ang_force = vec(0, 0, 0)
                car.body.integrate(dt)
        else:
            car.forces(f32(n))
        print(car.answer())


if __name__ == "__main__":
    main()
