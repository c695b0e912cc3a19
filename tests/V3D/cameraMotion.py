#!/usr/bin/python3
"""A float32 model of the free camera's tick and interpolation, written from its description: each mode's
rotation and movement, the Newton model, the orbit eye backed off along the view (nothing in the way), the
edit orbit sphere, and the steps back that interpolation blends.

Input: one "state" line of name=value items (vectors as comma lists), then lines "move x y z yaw pitch roll
t0 t1 t2" and "interp dt". Each move answers "pos rot vel angvel" (12 numbers); each interp answers the
render transform's translation and forward column (6 numbers)."""
import sys

import numpy as np

f32 = np.float32
PI = f32(3.14159265358979323846)
TWO_PI = f32(2.0) * PI
HALF_PI = f32(1.57079632679489661923)
TICK = f32(0.032)
MAX_PITCH = f32(1.5706)
MODES = ["Stationary", "FreeRotate", "Fly", "OrbitObject", "OrbitPoint", "TrackObject", "Overhead", "EditOrbit"]


def vec(text):
    return np.array([f32(v) for v in text.split(",")], dtype=np.float32)


def length(v):
    return f32(np.sqrt(f32(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])))


def normalized(v):
    sq = f32(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    if sq == 0:
        return np.array([0, 0, 1], dtype=np.float32)
    return v * f32(f32(1.0) / f32(np.sqrt(sq)))


def angles_from_vector(v):
    yaw = f32(np.arctan2(v[0], v[1]))
    if yaw < 0:
        yaw = f32(yaw + TWO_PI)
    pitch = f32(np.arctan2(abs(v[2]), max(abs(v[0]), abs(v[1]))))
    if v[2] < 0:
        pitch = -pitch
    return yaw, pitch


def angles_toward(frm, to):
    d = to - frm
    if length(d) > f32(0.0001):
        d = normalized(d)
    yaw, pitch = angles_from_vector(d)
    return -pitch, yaw


def rot_x(a):
    m = np.eye(4, dtype=np.float32)
    if a != 0:
        s, c = f32(np.sin(a)), f32(np.cos(a))
        m[1, 1], m[1, 2], m[2, 1], m[2, 2] = c, s, -s, c
    return m


def rot_z(a):
    m = np.eye(4, dtype=np.float32)
    if a != 0:
        s, c = f32(np.sin(a)), f32(np.cos(a))
        m[0, 0], m[0, 1], m[1, 0], m[1, 1] = c, s, -s, c
    return m


def mul(a, b):
    r = np.zeros((4, 4), dtype=np.float32)
    for row in range(4):
        for col in range(4):
            r[row, col] = f32(f32(f32(a[row, 0] * b[0, col]) + f32(a[row, 1] * b[1, col])) +
                              f32(a[row, 2] * b[2, col])) + f32(a[row, 3] * b[3, col])
    return r


def camera_matrix(pos, rot):
    m = mul(rot_z(rot[2]), rot_x(rot[0]))
    m[0, 3], m[1, 3], m[2, 3] = pos
    return m


def column(m, c):
    return np.array([m[0, c], m[1, c], m[2, c]], dtype=np.float32)


def wrap(yaw):
    if yaw > PI:
        return f32(yaw - TWO_PI)
    if yaw < -PI:
        return f32(yaw + TWO_PI)
    return yaw


def flat(v):
    v = v.copy()
    v[2] = 0
    if length(v) > f32(0.0001):
        v = normalized(v)
    return v


class Camera:
    def __init__(self, items):
        self.m = np.array([f32(x) for x in items["M"].split(",")], dtype=np.float32).reshape(4, 4)
        self.rndr = np.array([f32(x) for x in items["R"].split(",")], dtype=np.float32).reshape(4, 4)
        for name in ("rot", "vel", "angvel", "orbitPos", "offset", "edit", "target", "dpos", "drot", "dposVec",
                     "drotVec"):
            setattr(self, name, vec(items[name]))
        self.mode = MODES.index(items["mode"])
        self.has_object = items["object"] == "1"
        for name in ("newton", "newtonRot", "locked", "valid", "editing", "ghost"):
            setattr(self, name, items[name] == "1")
        for name in ("minD", "maxD", "editDist", "speed", "mass", "drag", "force", "angularDrag", "angularForce",
                     "speedMul", "brakeMul"):
            setattr(self, name, f32(items[name]))

    def position(self):
        return column(self.m, 3)

    def set_position(self, pos, rot):
        self.m = camera_matrix(pos, rot)
        self.rot = rot.copy()

    def edit_orbit_matrix(self, m, rot):
        m = m.copy()
        ring = f32(np.sin(f32(rot[0] + HALF_PI)))
        turn = -f32(rot[2] + HALF_PI)
        p = self.edit + np.array([f32(ring * f32(np.cos(turn))), f32(ring * f32(np.sin(turn))),
                                  f32(np.sin(rot[0]))], dtype=np.float32) * self.editDist
        m[0, 3], m[1, 3], m[2, 3] = p
        return m

    def validate_eye(self, m):
        m = m.copy()
        direction = column(m, 1)
        distance = f32(1.0)
        if f32(self.maxD - self.minD) > 0:
            distance = f32(distance * f32(self.maxD - self.minD))
        start = column(m, 3)
        end = start - direction * distance
        m[0, 3], m[1, 3], m[2, 3] = end
        return m

    def tick(self, mv):
        x, y, z, yaw, pitch, roll = (f32(v) for v in mv[:6])
        t0, t1, t2 = (v == "1" for v in mv[6:9])
        if self.editing and self.mode not in (2, 7):
            self.mode = 2
            self.has_object = False
        m = self.mode
        if m == 7:
            if self.valid:
                self.newtonRot = False
                self.vel = np.zeros(3, dtype=np.float32)
                self.angvel = np.zeros(3, dtype=np.float32)
            else:
                m = 2
        orbit = m in (3, 4)

        self.drotVec = self.rot.copy()
        rv = np.zeros(3, dtype=np.float32)
        if m in (0, 5) or (orbit and self.locked):
            if m == 5 and self.has_object:
                px, pz = angles_toward(self.position(), self.target)
                rv[0] = f32(px - self.rot[0])
                rv[2] = wrap(f32(pz - self.rot[2]))
        elif not t2:
            rv[0], rv[2] = pitch, yaw
        if not self.newtonRot:
            self.rot[0] = f32(self.rot[0] + rv[0])
            self.rot[2] = f32(self.rot[2] + rv[2])
        else:
            rv[0] *= f32(2)
            rv[2] *= f32(2)
            if length(rv) > 0:
                self.angvel = self.angvel + rv * f32(f32(self.angularForce / self.mass) * TICK)
            self.angvel = self.angvel - self.angvel * f32(self.angularDrag * TICK)
            self.rot = self.rot + self.angvel * TICK
        self.rot[0] = min(max(self.rot[0], -MAX_PITCH), MAX_PITCH)

        s = self.speed
        if t0 or t1:
            s = f32(s * 2)
        step = f32(TICK * s)
        right, fwd, up = column(self.m, 0), column(self.m, 1), column(self.m, 2)
        syaw = f32(f32(yaw * f32(2)) * step) if t2 else f32(0)
        spitch = f32(f32(pitch * f32(2)) * step) if t2 else f32(0)
        p = self.position()
        pv = np.zeros(3, dtype=np.float32)
        if m == 2:
            pv = (right * f32(f32(x * step) + syaw) + fwd * f32(f32(y + roll) * step)) + \
                up * f32(f32(z * step) - spitch)
        elif m == 6:
            pv = flat(right * f32(f32(x * step) + syaw)) + flat(up * f32(f32(y * step) - spitch))
            pv[2] = f32(f32(z + roll) * step)
        elif orbit:
            if m == 3 and self.has_object:
                self.orbitPos = self.target.copy()
            p = self.dpos.copy()
            pv = (self.orbitPos + self.offset) - p
        elif m == 7:
            self.editDist = f32(self.editDist - f32(y * step))
            self.editDist = f32(self.editDist - f32(roll * step))
            if self.editDist < 0:
                self.editDist = f32(0)
            self.orbitPos = self.edit.copy()
            self.set_position(self.orbitPos, self.rot)
            self.m = self.edit_orbit_matrix(self.m, self.rot)
            p = self.orbitPos.copy()
        self.dposVec = p.copy()
        if not self.newton:
            p = p + pv
        else:
            force = f32(self.force * f32(self.speed / f32(40)))
            if t0:
                force = f32(force * self.speedMul)
            drag = self.drag
            if t1:
                drag = f32(drag * self.brakeMul)
            if length(pv) > 0:
                self.vel = self.vel + pv * f32(f32(force / self.mass) * TICK)
            self.vel = self.vel - self.vel * f32(drag * TICK)
            p = p + self.vel * TICK
        self.set_position(p, self.rot)
        if self.ghost or (orbit and self.newton):
            self.dpos, self.drot = p.copy(), self.rot.copy()
            self.dposVec = self.dposVec - self.dpos
            self.drotVec = self.drotVec - self.drot
        if orbit:
            self.m = self.validate_eye(self.m)

    def interpolate(self, dt):
        rot = self.drot + self.drotVec * dt
        orbit = self.mode in (3, 4)
        if orbit and not self.newton:
            if self.mode == 3 and self.has_object:
                self.orbitPos = self.target.copy()
            self.rndr = self.validate_eye(camera_matrix(self.orbitPos + self.offset, rot))
        elif self.mode == 7 and self.valid:
            self.orbitPos = self.edit.copy()
            self.rndr = self.edit_orbit_matrix(camera_matrix(self.orbitPos, rot), rot)
        else:
            pos = self.dpos + self.dposVec * dt
            if self.mode == 5 and self.has_object and not self.newtonRot:
                px, pz = angles_toward(pos, self.target)
                self.rndr = camera_matrix(pos, np.array([px, rot[1], pz], dtype=np.float32))
            else:
                self.rndr = camera_matrix(pos, rot)
                if orbit:
                    self.rndr = self.validate_eye(self.rndr)


def fmt(values):
    return " ".join("%.9g" % v for v in values)


cam = None
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "state":
        cam = Camera(dict(w.split("=", 1) for w in words[1:]))
    elif words[0] == "move":
        cam.tick(words[1:])
        print(fmt(list(cam.position()) + list(cam.rot) + list(cam.vel) + list(cam.angvel)))
    elif words[0] == "interp":
        cam.interpolate(f32(words[1]))
        print(fmt(list(column(cam.rndr, 3)) + list(column(cam.rndr, 1))))
