#!/usr/bin/env python3
"""A float32 model of a piece of debris in flight, written from the description of its motion.

Reads one JSON object from standard input:
  seed      the engine generator's seed when the piece is made (the minimal standard generator, drawn in the
            order: the lifetime before it is added; the bounce count, the lifetime, the x spin, the z spin's
            scale, the z spin; the launch speed when the datablock sets one)
  data      datablock fields (defaults as the datablock's)
  pos, vel  where the piece starts and how it moves
  radius    the piece's radius before the radius mass (0.2 for a piece without a part)
  boxes     axis-aligned boxes [x0, y0, z0, x1, y1, z1] the bounce rays stop at (entered from outside)
  dt, steps the frame time and the number of frames

Prints "start <bounces> <lifetime> <spin x> <spin z> <vx> <vy> <vz> <radius> <elasticity> <friction>", then a
line per frame: "<x> <y> <z> <vx> <vy> <vz> <bounces> <lifetime> <at rest> <exploded>", floats with %.9g.
"""
import json
import sys

import numpy as np

f32 = np.float32
DEFAULTS = {"elasticity": 0.3, "friction": 0.2, "numBounces": 0, "bounceVariance": 0, "minSpinSpeed": 0.0,
            "maxSpinSpeed": 0.0, "gravModifier": 1.0, "terminalVelocity": 0.0, "velocity": 0.0,
            "velocityVariance": 0.0, "lifetime": 3.0, "lifetimeVariance": 0.0, "useRadiusMass": False,
            "baseRadius": 1.0, "explodeOnMaxBounce": False, "staticOnMaxBounce": False}


class Generator:
    def __init__(self, seed):
        self.state = seed

    def rand_i(self):
        self.state = (16807 * self.state) % 2147483647
        return self.state

    def rand_f(self):
        return f32(self.rand_i()) * f32(1.0 / 2147483648.0)

    def in_range(self, lo, hi):
        return f32(lo) + self.rand_f() * (f32(hi) - f32(lo))


def vec(v):
    return np.array(v, dtype=np.float32)


def length(v):
    return f32(np.sqrt(f32(np.dot(v, v))))


def cast(start, end, boxes):
    """The nearest box entered by the segment: (t, normal) or None."""
    best = None
    d = end - start
    for box in boxes:
        lo, hi = vec(box[:3]), vec(box[3:])
        t0, t1, axis, sign = f32(-np.inf), f32(np.inf), -1, f32(0)
        missed = False
        for a in range(3):
            if abs(d[a]) < f32(1e-12):
                if start[a] < lo[a] or start[a] > hi[a]:
                    missed = True
                continue
            ta, tb = (lo[a] - start[a]) / d[a], (hi[a] - start[a]) / d[a]
            if ta > tb:
                ta, tb = tb, ta
            if ta > t0:
                t0, axis, sign = ta, a, f32(1) if d[a] < 0 else f32(-1)
            t1 = min(t1, tb)
        if missed or axis < 0 or t0 > t1 or t0 < 0 or t0 > 1:
            continue
        if best is None or t0 < best[0]:
            n = vec([0, 0, 0])
            n[axis] = sign
            best = (t0, n)
    return best


def main():
    flight = json.load(sys.stdin)
    data = dict(DEFAULTS, **flight.get("data", {}))
    gen = Generator(flight["seed"])
    gen.in_range(1.0, 10.0)  # the lifetime of a piece not yet added

    nb, bv = int(data["numBounces"]), int(data["bounceVariance"])
    bounces = nb + gen.rand_i() % (2 * bv + 1) - bv
    v = f32(data["lifetimeVariance"])
    life = f32(data["lifetime"]) + f32(2) * v * (f32(2) * gen.rand_f() - f32(1)) - v
    spin = [gen.in_range(data["minSpinSpeed"], data["maxSpinSpeed"]), f32(0), f32(0)]
    scale = f32(0.1) + f32(0.4) * gen.rand_f()
    spin[2] = scale * gen.in_range(data["minSpinSpeed"], data["maxSpinSpeed"])
    el, fr = f32(data["elasticity"]), f32(data["friction"])
    pos, vel = vec(flight["pos"]), vec(flight["vel"])
    radius = f32(flight.get("radius", 0.2))
    if f32(data["velocity"]) != 0:
        u = gen.rand_f()
        direction = vel / length(vel) if length(vel) > 0 else vel
        vel = direction * (f32(data["velocity"]) + f32(data["velocityVariance"]) * (f32(2) * u - f32(1)))
    if data["useRadiusMass"]:
        base = f32(data["baseRadius"])
        if base > radius:
            radius = base
        f = base / radius
        el, fr = el * f, fr * f
        spin = [s * f for s in spin]
    print("start %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g" %
          (bounces, life, spin[0], spin[2], vel[0], vel[1], vel[2], radius, el, fr))

    dt = f32(flight["dt"])
    grav, tv = f32(data["gravModifier"]), f32(data["terminalVelocity"])
    rest = exploded = False
    for _ in range(flight["steps"]):
        life = life - dt
        if life <= 0:
            life = f32(0)
        elif not rest:
            if tv > f32(0.0001) and length(vel) > tv:
                vel = vel / length(vel) * tv
            else:
                vel[2] = vel[2] + dt * grav * f32(-9.81)
            p = pos + vel * dt
            d = p - pos
            dl = length(d)
            hit = None
            if dl != 0:
                n = d / dl
                e = p + n * radius
                ratio = dl / length(e - pos)
                hit = cast(pos, e, flight["boxes"])
            if hit is None:
                pos = p
            else:
                t, m = hit
                r = vel - m * (f32(2) * f32(np.dot(vel, m)))
                tangent = r - m * f32(np.dot(r, m))
                r = r - tangent * fr
                vel = r * el
                pos = pos + n * (t * ratio) + vel * dt
                spin = [s * el for s in spin]
                bounces -= 1
                if bounces < 1:
                    if data["explodeOnMaxBounce"]:
                        exploded = True
                        life = f32(0)
                    elif data["staticOnMaxBounce"]:
                        rest = True
        print("%.9g %.9g %.9g %.9g %.9g %.9g %d %.9g %d %d" %
              (pos[0], pos[1], pos[2], vel[0], vel[1], vel[2], bounces, life, rest, exploded))


if __name__ == "__main__":
    main()
