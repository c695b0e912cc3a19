#!/usr/bin/env python3
"""A float32 model of a rigid body's state, written from the description of its operations.

Each request line: "<op> <args...> | <state>" where state is
  mass  boxX boxY boxZ  comX comY comZ  posX posY posZ  qx qy qz qw  linMom(3)  angMom(3)  force(3)
  angForce(3)  restitution friction
(the body's inertia is that of a solid box of the given size) and op one of
  integrate dt | impulse rx ry rz jx jy jz | resolve px py pz nx ny nz | zero rx ry rz nx ny nz | energy
Answers "<result> pos(3) quat(4) linMom(3) angMom(3) linVel(3) angVel(3) worldCom(3)", floats with %.9g
(result 0 when the operation returns nothing, 1/0 for true/false).
"""
import sys

import numpy as np

f32 = np.float32


def vec(*v):
    return np.array(v, dtype=np.float32)


def qmul(a, b):
    """The engine's quaternion product a x b, quaternions (x, y, z, w)."""
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return vec(ax * bw + aw * bx + ay * bz - az * by,
               ay * bw + aw * by + az * bx - ax * bz,
               az * bw + aw * bz + ax * by - ay * bx,
               aw * bw - ax * bx - ay * by - az * bz)


def qinv(q):
    return vec(-q[0], -q[1], -q[2], q[3])


def qrotate(q, v):
    """q applied to v: the inverse times v times q, as the engine's quaternion rotates."""
    t = qmul(qmul(qinv(q), vec(v[0], v[1], v[2], 0.0)), q)
    return t[:3]


def qmatrix(q):
    """Row-major rotation matrix of q, turning column vectors the same way qrotate does."""
    x, y, z, w = q
    one, two = f32(1), f32(2)
    return np.array([[one - two * (y * y + z * z), two * (x * y + w * z), two * (x * z - w * y)],
                     [two * (x * y - w * z), one - two * (x * x + z * z), two * (y * z + w * x)],
                     [two * (x * z + w * y), two * (y * z - w * x), one - two * (x * x + y * y)]],
                    dtype=np.float32)


class Body:
    def __init__(self, f):
        it = iter(f)
        take = lambda n: vec(*[next(it) for _ in range(n)])
        self.mass = f32(next(it))
        box = take(3)
        self.com, self.pos, self.q = take(3), take(3), take(4)
        self.lin_mom, self.ang_mom, self.force, self.ang_force = take(3), take(3), take(3), take(3)
        self.restitution, self.friction = f32(next(it)), f32(next(it))
        self.one_over_mass = f32(1) / self.mass
        k = self.mass / f32(12)
        sq = box * box
        self.inv_obj = np.diag(f32(1) / vec(k * (sq[1] + sq[2]), k * (sq[0] + sq[2]), k * (sq[0] + sq[1])))
        self.update_tensor()
        self.update_velocity()
        self.update_com()

    def update_tensor(self):
        r = qmatrix(self.q)
        self.inv_world = (r @ self.inv_obj @ r.T).astype(np.float32)

    def update_velocity(self):
        self.lin_vel = self.lin_mom * self.one_over_mass
        self.ang_vel = (self.inv_world @ self.ang_mom).astype(np.float32)

    def update_com(self):
        self.world_com = qrotate(self.q, self.com) + self.pos

    def velocity_at(self, r):
        return np.cross(self.ang_vel, r) + self.lin_vel

    def integrate(self, dt):
        s = f32(np.sqrt(np.dot(self.ang_vel, self.ang_vel)))
        if s != 0:
            h = f32(-0.5) * s * dt
            dq = np.append(self.ang_vel * (f32(np.sin(h)) / s), f32(np.cos(h))).astype(np.float32)
            q = qmul(self.q, dq)
            self.q = q / f32(np.sqrt(np.dot(q, q)))
            self.pos = self.world_com + qrotate(dq, self.pos - self.world_com)
        self.ang_mom = self.ang_mom + self.ang_force * dt
        self.pos = self.pos + self.lin_vel * dt
        self.lin_mom = self.lin_mom + self.force * dt
        self.update_tensor()
        self.update_velocity()
        self.update_com()

    def impulse(self, r, j):
        self.lin_mom = self.lin_mom + j
        self.ang_mom = self.ang_mom + np.cross(r, j)
        self.update_velocity()

    def zero(self, r, n):
        w = (self.inv_world @ np.cross(r, n)).astype(np.float32)
        return f32(1) / (np.dot(n, np.cross(w, r)) + self.one_over_mass)

    def resolve(self, p, n):
        r = p - self.world_com
        v = self.velocity_at(r)
        d = -np.dot(n, v)
        if d < 0:
            return 0
        j = n * (self.zero(r, n) * d * (f32(1) + self.restitution))
        vt = v + n * d
        slide = f32(np.sqrt(np.dot(vt, vt)))
        if slide != 0:
            t = -vt / slide
            j = j + t * min(slide * self.zero(r, t), f32(np.sqrt(np.dot(j, j))) * self.friction)
        self.impulse(r, j)
        return 1

    def energy(self):
        w = qrotate(qinv(self.q), self.ang_vel)
        inv = np.diag(self.inv_obj)
        return f32(0.5) * (self.mass * np.dot(self.lin_vel, self.lin_vel) + w[0] * w[0] / inv[0] +
                           w[1] * w[1] / inv[1] + w[2] * w[2] / inv[2])


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        request, state = line.split("|")
        words = request.split()
        op, args = words[0], [f32(a) for a in words[1:]]
        body = Body([f32(a) for a in state.split()])
        result = f32(0)
        if op == "integrate":
            body.integrate(args[0])
        elif op == "impulse":
            body.impulse(vec(*args[:3]), vec(*args[3:]))
        elif op == "resolve":
            result = f32(body.resolve(vec(*args[:3]), vec(*args[3:])))
        elif op == "zero":
            result = body.zero(vec(*args[:3]), vec(*args[3:]))
        elif op == "energy":
            result = body.energy()
        out = [result, *body.pos, *body.q, *body.lin_mom, *body.ang_mom, *body.lin_vel, *body.ang_vel,
               *body.world_com]
        print(" ".join("%.9g" % v for v in out))


if __name__ == "__main__":
    main()
