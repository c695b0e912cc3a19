#!/usr/bin/env python3
"""A model of the particle emitter in single precision, written from its description: Park-Miller draws
(16807, 2^31 - 1), ejection along a line, from a point or in a disc burst, the frame advance under drag,
wind, gravity and constant acceleration, and colour and size keys.

Input lines (numbers may be hexadecimal floats):
  seed <n>
  particle <name> key=value ...     drag wind gravity inherit constAcc life lifeVar spinSpeed spinMin
                                    spinMax times=a,b,c,d sizes=a,b,c,d colors=r,g,b,a/r,g,b,a/...
  emitter key=value ...             period periodVar vel velVar offset thetaMin thetaMax phiRef phiVar
                                    overrideAdvance life lifeVar emitterSizes emitterColors particles=a,b
                                    (makes the emitter: its lifetime is drawn now)
  wind <x> <y> <z>
  esizes <4 values>   ecolors <16 values>
  line <start 3> <end 3> <axis 3> <velocity 3> <ms>
  point <point 3> <useLast 0|1> <axis 3> <velocity 3> <ms>
  disc <center 3> <normal 3> <radius> <velocity 3> <count>
  advance <dt seconds>
After each of the last four it prints "state <clock> <next> <last x y z> <count> <elapsed> <box min 3 max 3>"
and a line "p <pos 3> <vel 3> <r g b a> <size> <spin> <age> <life>" for each live particle, newest first.
  uv <X> <Y> <c0x c0y c1x c1y c2x c2y c3x c3y>
prints the texture-coordinate table of an animation grid on one line (x y pairs, row by row).
"""
import sys

import numpy as np

f32 = np.float32
ZERO = f32(0.0)
ONE = f32(1.0)


def num(text):
    return float.fromhex(text) if "x" in text.lower() else float(text)


def vec(values):
    return np.array([f32(v) for v in values], dtype=np.float32)


class Random:
    def __init__(self):
        self.state = 1

    def rand_i(self):
        self.state = (16807 * self.state) % 2147483647
        return self.state

    def fraction(self):
        return f32(self.rand_i()) / f32(2147483648.0)


RNG = Random()


def with_variance(base, variance):
    if variance == 0:
        return base
    return base + (RNG.rand_i() % (2 * variance + 1)) - variance


def length(v):
    return np.sqrt(f32(v[0] * v[0] + v[1] * v[1]) + f32(v[2] * v[2]), dtype=np.float32)


def normalized_or(v, fallback):
    n = length(v)
    return v / n if n > ZERO else fallback


def cross(a, b):
    return vec([a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]])


def side_axis(axis, threshold):
    ref = vec([0, 0, 1]) if abs(axis[2]) < f32(threshold) else vec([0, 1, 0])
    return normalized_or(cross(axis, ref), vec([1, 0, 0]))


def rotation(axis, angle):
    """The matrix of the quaternion (axis sin(a/2), cos(a/2)), rows as the engine's MatrixF keeps them."""
    half = f32(angle * f32(0.5))
    s, c = np.sin(half, dtype=np.float32), np.cos(half, dtype=np.float32)
    x, y, z, w = axis[0] * s, axis[1] * s, axis[2] * s, c
    xx, yy, zz = x * x, y * y, z * z
    xy, xz, yz = x * y, x * z, y * z
    wx, wy, wz = w * x, w * y, w * z
    two = f32(2.0)
    return np.array([[ONE - two * (yy + zz), two * (xy + wz), two * (xz - wy)],
                     [two * (xy - wz), ONE - two * (xx + zz), two * (yz + wx)],
                     [two * (xz + wy), two * (yz - wx), ONE - two * (xx + yy)]], dtype=np.float32)


def mul_p(m, v):
    return vec([f32(f32(m[r][0] * v[0] + m[r][1] * v[1]) + m[r][2] * v[2]) for r in range(3)])


class ParticleData:
    def __init__(self, fields):
        self.drag = f32(num(fields.get("drag", "0")))
        self.wind = f32(num(fields.get("wind", "1")))
        self.gravity = f32(num(fields.get("gravity", "0")))
        self.inherit = f32(num(fields.get("inherit", "0")))
        self.const_acc = f32(num(fields.get("constAcc", "0")))
        self.life = int(fields.get("life", "1000"))
        self.life_var = int(fields.get("lifeVar", "0"))
        self.spin_speed = f32(num(fields.get("spinSpeed", "1")))
        self.spin_min = f32(num(fields.get("spinMin", "0")))
        self.spin_max = f32(num(fields.get("spinMax", "0")))
        self.times = [f32(num(t)) for t in fields.get("times", "0,1,2,2").split(",")]
        self.sizes = [f32(num(t)) for t in fields.get("sizes", "1,1,1,1").split(",")]
        colors = fields.get("colors", "/".join(["1,1,1,1"] * 4)).split("/")
        self.colors = [vec([num(c) for c in color.split(",")]) for color in colors]


class Particle:
    pass


class Emitter:
    def __init__(self, fields, particles):
        self.period = int(fields.get("period", "100"))
        self.period_var = int(fields.get("periodVar", "0"))
        self.vel = f32(num(fields.get("vel", "2")))
        self.vel_var = f32(num(fields.get("velVar", "1")))
        self.offset = f32(num(fields.get("offset", "0")))
        self.theta_min = f32(num(fields.get("thetaMin", "0")))
        self.theta_max = f32(num(fields.get("thetaMax", "90")))
        self.phi_ref = f32(num(fields.get("phiRef", "0")))
        self.phi_var = f32(num(fields.get("phiVar", "360")))
        self.override_advance = fields.get("overrideAdvance", "1") == "1"
        self.emitter_sizes = fields.get("emitterSizes", "0") == "1"
        self.emitter_colors = fields.get("emitterColors", "0") == "1"
        self.particles = [particles[n] for n in fields["particles"].split(",")]
        self.lifetime = with_variance(int(fields.get("life", "0")), int(fields.get("lifeVar", "0")))
        self.clock = 0
        self.next = 0
        self.last = vec([0, 0, 0])
        self.has_last = False
        self.elapsed = 0
        self.live = []
        self.box = (vec([-5, -5, -5]), vec([5, 5, 5]))
        self.sizes = [ONE] * 4
        self.colors = [vec([1, 1, 1, 1])] * 4
        self.wind = vec([0, 0, 0])

    def past_lifetime(self):
        return self.lifetime > 0 and self.elapsed > self.lifetime

    def add_particle(self, pos, axis, vel, axisx):
        theta = self.theta_min + RNG.fraction() * (self.theta_max - self.theta_min)
        phi = (f32(self.clock) / f32(1000.0)) * self.phi_ref + RNG.fraction() * self.phi_var
        deg = f32(np.pi / 180.0)
        ejection = mul_p(rotation(axisx, theta * deg), axis)
        ejection = mul_p(rotation(axis, phi * deg), ejection)
        speed = f32(self.vel + f32(f32(2.0) * self.vel_var) * RNG.fraction()) - self.vel_var
        p = Particle()
        p.pos = pos + ejection * self.offset
        p.vel = ejection * speed
        p.acc = vec([0, 0, 0])
        p.age = 0
        data = self.particles[RNG.rand_i() % len(self.particles)]
        p.data = data
        p.vel = p.vel + vel * data.inherit
        p.acc = p.vel * data.const_acc
        p.life = data.life
        if data.life_var != 0:
            p.life += (RNG.rand_i() % (2 * data.life_var + 1)) - data.life_var
        p.spin = data.spin_speed * (data.spin_min + RNG.fraction() * (data.spin_max - data.spin_min))
        p.color = vec([1, 1, 1, 1])
        p.size = ONE
        self.update_keys(p)
        self.live.insert(0, p)
        return p

    def update_keys(self, p):
        if p.life == 0:
            p.life = 1
        d = p.data
        f = f32(p.age) / f32(p.life)
        i = 1
        while i < 4 and d.times[i] < f:
            i += 1
        if i == 4:
            return
        span = d.times[i] - d.times[i - 1]
        k = (f - d.times[i - 1]) / span if span > ZERO else ONE
        colors = self.colors if self.emitter_colors else d.colors
        sizes = self.sizes if self.emitter_sizes else d.sizes
        p.color = colors[i - 1] * (ONE - k) + colors[i] * k
        p.size = sizes[i - 1] * (ONE - k) + sizes[i] * k

    def integrate(self, p, t):
        d = p.data
        a = p.acc - p.vel * d.drag - self.wind * d.wind + vec([0, 0, -9.81]) * d.gravity
        p.vel = p.vel + a * t
        p.pos = p.pos + p.vel * t

    def update_box(self):
        lo = vec([1e10, 1e10, 1e10])
        hi = vec([-1e10, -1e10, -1e10])
        for p in self.live:
            h = p.size * f32(0.5)
            pad = vec([h, 0, h])
            lo = np.minimum(lo, p.pos - pad)
            hi = np.maximum(hi, p.pos + pad)
        self.box = (np.minimum(lo, hi), np.maximum(lo, hi))

    def line(self, start, end, axis, vel, n):
        if self.past_lifetime():
            return
        if float(axis @ axis) == 0.0:
            axis = vec([0, 0, 1])
        axisx = side_axis(axis, 0.9)
        curr = 0
        emitted = False
        if self.next != 0:
            if n < self.next:
                self.clock += n
                self.next -= n
                self.last, self.has_last = end, True
                return
            self.clock += self.next
            curr = self.next
            self.add_particle(start + (end - start) * (f32(self.next) / f32(n)), axis, vel, axisx)
            emitted = True
            self.next = 0
        while curr < n:
            step = with_variance(self.period, self.period_var)
            if curr + step > n:
                self.clock += n - curr
                self.next = curr + step - n
                break
            self.clock += step
            curr += step
            p = self.add_particle(start + (end - start) * (f32(curr) / f32(n)), axis, vel, axisx)
            emitted = True
            rest = n - curr
            if not self.override_advance and rest != 0:
                if p.life < rest:
                    self.live.pop(0)
                else:
                    self.integrate(p, f32(rest) / f32(1000.0))
                    self.update_keys(p)
        if emitted:
            self.update_box()
        self.last, self.has_last = end, True

    def point(self, point, use_last, axis, vel, n):
        if self.past_lifetime():
            return
        start = self.last if use_last and self.has_last else point
        self.line(start, point, axis, vel, n)

    def disc(self, center, normal, radius, vel, count):
        if self.past_lifetime():
            return
        axis = normal
        if all(float(c * c) <= 0.0001 for c in normal):
            axis = vec([0, 0, 1])
        axisx = side_axis(axis, 0.98)
        axisy = normalized_or(cross(axis, axisx), vec([0, 1, 0]))
        for _ in range(count):
            f1, f2, f3 = RNG.fraction(), RNG.fraction(), RNG.fraction()
            offset = axisy * ((ONE - f32(2.0) * f1) * radius) + axisx * ((ONE - f32(2.0) * f2) * radius) \
                + axis * (f3 * radius)
            self.add_particle(center + offset, normalized_or(offset, axis), vel, axis)
        self.box = (center - radius, center + radius)
        self.has_last = False

    def advance(self, dt):
        if dt < f32(0.00001):
            return
        dt = min(dt, f32(0.5))
        ms = int(f32(dt * f32(1000.0)))
        self.elapsed += ms
        if ms == 0:
            return
        for p in self.live:
            p.age += ms
        self.live = [p for p in self.live if p.age <= p.life]
        t = f32(ms) / f32(1000.0)
        for p in self.live:
            self.integrate(p, t)
            self.update_keys(p)

    def report(self):
        lo, hi = self.box
        print("state %d %d %s %d %d %s" % (self.clock, self.next, " ".join(repr(float(c)) for c in self.last),
                                          len(self.live), self.elapsed,
                                          " ".join(repr(float(c)) for c in list(lo) + list(hi))))
        for p in self.live:
            values = list(p.pos) + list(p.vel) + list(p.color) + [p.size, p.spin]
            print("p %s %d %d" % (" ".join(repr(float(v)) for v in values), p.age, p.life))


def uv_table(x, y, c):
    fx, fy = f32(x), f32(y)
    left_step = [(c[1][i] - c[0][i]) / fy for i in range(2)]
    right_step = [(c[2][i] - c[3][i]) / fy for i in range(2)]
    left, right = list(c[0]), list(c[3])
    out = []
    for _ in range(y + 1):
        step = [(right[i] - left[i]) / fx for i in range(2)]
        at = list(left)
        for _ in range(x + 1):
            out.extend(at)
            at = [at[i] + step[i] for i in range(2)]
        left = [left[i] + left_step[i] for i in range(2)]
        right = [right[i] + right_step[i] for i in range(2)]
    return out


def main():
    particles = {}
    emitter = None
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        kind, args = parts[0], parts[1:]
        if kind == "seed":
            RNG.state = int(args[0])
        elif kind == "particle":
            particles[args[0]] = ParticleData(dict(a.split("=", 1) for a in args[1:]))
        elif kind == "emitter":
            emitter = Emitter(dict(a.split("=", 1) for a in args), particles)
        elif kind == "wind":
            emitter.wind = vec([num(a) for a in args])
        elif kind == "esizes":
            emitter.sizes = [f32(num(a)) for a in args]
        elif kind == "ecolors":
            values = [num(a) for a in args]
            emitter.colors = [vec(values[i * 4:i * 4 + 4]) for i in range(4)]
        elif kind in ("line", "point", "disc", "advance"):
            v = [num(a) for a in args]
            if kind == "line":
                emitter.line(vec(v[0:3]), vec(v[3:6]), vec(v[6:9]), vec(v[9:12]), int(v[12]))
            elif kind == "point":
                emitter.point(vec(v[0:3]), v[3] != 0, vec(v[4:7]), vec(v[7:10]), int(v[10]))
            elif kind == "disc":
                emitter.disc(vec(v[0:3]), vec(v[3:6]), f32(v[6]), vec(v[7:10]), int(v[10]))
            else:
                emitter.advance(f32(v[0]))
            emitter.report()
        elif kind == "uv":
            x, y = int(args[0]), int(args[1])
            v = [f32(num(a)) for a in args[2:]]
            corners = [v[i * 2:i * 2 + 2] for i in range(4)]
            print(" ".join(repr(float(u)) for u in uv_table(x, y, corners)))


main()
