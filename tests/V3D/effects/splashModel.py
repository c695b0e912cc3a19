#!/usr/bin/env python3
"""A numpy model of a splash, written from the splash's description.

Each input line is "key=value" tokens: seed (the splash generator's seed before the splash is added), delay,
delayVar, life, lifeVar, segments, velocity, angle (degrees), radius (startRadius), ringLife, freq, accel,
texFactor, times (four, comma separated), colors (sixteen, comma separated), px, py, pz (the position) and
ops: comma separated steps, "a<dt>" one frame advance of dt seconds, "t" one 32 ms tick, each optionally
"*<n>" repeated n times.

The answer is one line "delay=.. ending=.. dead=.. deleted=.. rings=.. radius=.. made=<rings per advance
separated by '/'>", then one line per live ring, oldest first: its elapsed time, colour (4), v offset and
then position and velocity (6 numbers) of every point.

The delay and the ending are value + (r mod (2 variance + 1)) - variance with r the generator's next
integer, drawn in that order. Scalars that decide how many rings a frame makes are kept in single
precision, as the engine keeps them, so that the counts agree at the boundaries.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from effectMath import park_miller, rotation  # noqa: E402

F = np.float32


class Splash:
    def __init__(self, p):
        state = int(p["seed"])
        draws = []
        for _ in range(2):
            state = park_miller(state)
            draws.append(state & 0xFFFFFFFF)
        mask = 0xFFFFFFFF
        dv, lv = int(p.get("delayVar", 0)), int(p.get("lifeVar", 0))
        self.delay = (int(p.get("delay", 0)) + draws[0] % ((2 * dv + 1) & mask) - dv) & mask
        self.ending = (int(p.get("life", 1000)) + draws[1] % ((2 * lv + 1) & mask) - lv) & mask
        self.segments = int(p.get("segments", 10))
        self.velocity = float(p.get("velocity", 5))
        self.angle = float(p.get("angle", 45))
        self.start_radius = float(p.get("radius", 0.5))
        self.ring_life = float(p.get("ringLife", 1))
        self.freq = F(p.get("freq", 5))
        self.accel = float(p.get("accel", 0))
        self.tex_factor = float(p.get("texFactor", 3))
        self.times = [float(x) for x in p.get("times", "0,1,1,1").split(",")]
        c = [float(x) for x in p.get("colors", ",".join(["1"] * 16)).split(",")]
        self.colors = [np.array(c[i * 4:i * 4 + 4]) for i in range(4)]
        self.pos = np.array([float(p.get("px", 0)), float(p.get("py", 0)), float(p.get("pz", 0))])
        self.curr = 0
        self.dead = False
        self.deleted = False
        self.elapsed = F(0)
        self.radial = self.velocity
        self.radius = 0.0
        self.since = F(F(1.0) / self.freq) if self.freq > 0 else F(0)
        self.rings = []
        self.made = []

    def tick(self):
        self.curr += 32
        if self.curr >= self.ending:
            self.dead = True
        if F(self.curr) >= F(F(self.ending) + F(F(self.ring_life) * F(1000.0))):
            self.deleted = True

    def new_ring(self):
        count = self.segments + 1
        axisx = np.array([-1.0, 0.0, 0.0])
        up = np.array([0.0, 0.0, 1.0])
        tilted = rotation(axisx, np.radians(self.angle)) @ up
        points = []
        for j in range(count):
            spin = rotation(up, j / count * 2 * np.pi)
            points.append([self.pos + spin @ axisx * self.start_radius, spin @ tilted * self.velocity])
        return {"points": points, "color": self.colors[0].copy(), "life": self.ring_life, "elapsed": F(0),
                "v": (float(self.elapsed) % 1.0) * self.tex_factor}

    def move(self, ring, dt):
        for point in ring["points"]:
            if self.dead:
                point[1] = point[1] + point[1] / np.linalg.norm(point[1]) * self.accel * dt
            point[1] = point[1] + np.array([0.0, 0.0, -9.8]) * dt
            point[0] = point[0] + point[1] * dt

    def advance(self, dt):
        self.elapsed = F(self.elapsed + dt)
        for ring in self.rings:
            t = float(F(ring["elapsed"] / F(ring["life"])))
            for i in range(1, 4):
                if t <= self.times[i]:
                    span = self.times[i] - self.times[i - 1]
                    k = (t - self.times[i - 1]) / span if span != 0 else 1.0
                    ring["color"] = self.colors[i - 1] * (1 - k) + self.colors[i] * k
                    break
        self.radial += self.accel * dt
        self.radius += self.radial * dt
        live = []
        for ring in self.rings:
            ring["elapsed"] = F(ring["elapsed"] + dt)
            if F(ring["life"]) > ring["elapsed"]:
                self.move(ring, float(dt))
                live.append(ring)
        self.rings = live
        made = 0
        if not self.dead and self.freq > 0:
            self.since = F(self.since + dt)
            n = int(F(self.since * self.freq))
            self.since = F(self.since - F(F(n) / self.freq))
            for i in range(n - 1, -1, -1):
                t = F(F(F(F(i) / F(n)) * dt) + self.since)
                ring = self.new_ring()
                self.move(ring, float(t))
                self.rings.append(ring)
            made = n
        self.made.append(made)


def main():
    for line in sys.stdin:
        p = dict(token.split("=", 1) for token in line.split())
        if not p:
            continue
        s = Splash(p)
        for op in filter(None, p.get("ops", "").split(",")):
            step, _, times = op.partition("*")
            for _ in range(int(times or 1)):
                if step == "t":
                    s.tick()
                else:
                    s.advance(F(step[1:]))
        print("delay=%d ending=%d dead=%d deleted=%d rings=%d radius=%.9g made=%s"
              % (s.delay, s.ending, s.dead, s.deleted, len(s.rings), s.radius, "/".join(map(str, s.made)) or "-"))
        for ring in s.rings:
            values = [ring["elapsed"], *ring["color"], ring["v"]]
            for position, velocity in ring["points"]:
                values += list(position) + list(velocity)
            print(" ".join("%.9g" % v for v in values))


main()
