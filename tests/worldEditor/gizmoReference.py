#!/usr/bin/env python3
"""The gizmo's picking and drags, computed with numpy from the handle geometry and drag rules, independently
of the engine. Prints "kind | inputs | outputs" lines.

One camera frame for every case, printed first:
  frame | camX camY camZ eulerX eulerY eulerZ | 16 view values, 16 projection values (row-major)
with a 640 x 480 viewport at 0 0, 90 degrees horizontal field of view, near 0.1, far 1000, and a world to
screen scale of 400 (vertical).

  pick | gizX gizY gizZ eulerX eulerY eulerZ alignment mode flags mouseX mouseY vecX vecY vecZ | handle
  drag | gizX gizY gizZ eulerX eulerY eulerZ alignment mode flags scaleX scaleY scaleZ
         downX downY downVec3 dragX dragY dragVec3
       | handle, 16 transform values, delta position 3, scale 3, delta scale 3, delta angle

Conventions: matrices are row-major and transform column vectors; a positive angle turns clockwise seen
from the tip of its axis (so does a rotation about any axis); the Euler matrix of (x, y, z) applies z
first, then x, then y. Handles: 0-2 axes, 3-5 planes XY, XZ, YZ, 6 centre or screen ring, -1 none.
"""
import numpy as np

W, H = 640, 480
NEAR, FAR = 0.1, 1000.0
WTS = 400.0
SCREEN_LEN = 100
RAY = 20000.0


def rot(axis, angle):
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    angle = -angle  # clockwise
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def euler(e):
    x, y, z = e
    return rot([0, 1, 0], y) @ rot([1, 0, 0], x) @ rot([0, 0, 1], z)


def affine(r3, t):
    m = np.eye(4)
    m[:3, :3] = r3
    m[:3, 3] = t
    return m


TURN = affine(np.column_stack([[1, 0, 0], [0, 0, -1], [0, 1, 0]]), [0, 0, 0])


def perspective(l, r, b, t, n, f):
    return np.array([[2 * n / (r - l), 0, (r + l) / (r - l), 0],
                     [0, 2 * n / (t - b), (t + b) / (t - b), 0],
                     [0, 0, f / (n - f), n * f / (n - f)],
                     [0, 0, -1, 0]]) @ TURN


def out(values):
    return " ".join("%.9g" % v for v in np.ravel(values))


CAM = np.array([2.0, -30.0, 12.0])
CAM_EULER = [-0.35, 0.0, 0.1]
CAM_ROT = euler(CAM_EULER)
CAMERA = affine(CAM_ROT, CAM)
VIEW = np.linalg.inv(CAMERA)
w = NEAR * np.tan(np.pi / 4)
h = w * H / W
PROJ = perspective(-w, w, -h, h, NEAR, FAR)
print("frame |", out(list(CAM) + CAM_EULER), "|", out(list(np.ravel(VIEW)) + list(np.ravel(PROJ))))


def project(p):
    c = PROJ @ VIEW @ np.append(p, 1.0)
    ndc = c[:3] / c[3]
    return np.array([(ndc[0] + 1) / 2 * W, (1 - ndc[1]) / 2 * H, ndc[2]])


class Gizmo:
    def __init__(self, pos, eul, alignment, mode, flags, scale=(1, 1, 1)):
        self.pos = np.array(pos, float)
        self.obj = euler(eul)
        self.mode, self.flags = mode, flags
        aligned = alignment == 1 or mode == 3
        self.rot = self.obj if aligned else np.eye(3)
        self.world = not aligned
        self.axes = [self.rot[:, i] / np.linalg.norm(self.rot[:, i]) for i in range(3)]
        self.length = np.linalg.norm(self.pos - CAM) * SCREEN_LEN / WTS
        self.scale = np.array(scale, float)

    def enabled(self, i):
        master, first = {1: (0x400, 0x800), 2: (0x1, 0x2), 3: (0x20, 0x40)}[self.mode]
        return bool(self.flags & master) and bool(self.flags & (first << i))

    def pick(self, mouse, vec):
        master = {1: 0x400, 2: 0x1, 3: 0x20}[self.mode]
        if not self.flags & master:
            return -1, None
        if self.mode == 2:
            return self.pick_rotate(mouse)
        start, end = CAM, CAM + vec * RAY
        L = self.length
        centre_flag = 0x4000 if self.mode == 1 else 0x200
        if self.flags & centre_flag:
            lo, hi = self.pos - 0.1 * L, self.pos + 0.1 * L
            if segment_hits_box(start, end, lo, hi):
                return 6, None
        if self.flags & 0x8000:
            for index, (ia, ib) in enumerate([(0, 1), (0, 2), (1, 2)]):
                a, b = self.axes[ia] * 0.5 * L, self.axes[ib] * 0.5 * L
                n = np.cross(a, b)
                hit = segment_plane(start, end, self.pos, n)
                if hit is not None:
                    u, v = np.linalg.lstsq(np.column_stack([a, b]), hit - self.pos, rcond=None)[0]
                    if 0.75 <= u <= 1 and 0.75 <= v <= 1:
                        return 3 + index, None
        d = (self.pos - CAM) / np.linalg.norm(self.pos - CAM)
        for i in range(3):
            if not self.enabled(i):
                continue
            axis = self.axes[i]
            s = np.cross(d, axis)
            m = np.cross(s, axis)
            s = s / np.linalg.norm(s)
            hit = segment_plane(start, end, self.pos, m)
            if hit is None:
                continue
            r = hit - self.pos
            if 0 <= r @ axis <= L and abs(r @ s) <= 0.1 * L:
                return i, None
        return -1, None

    def pick_rotate(self, mouse):
        centre = project(self.pos)[:2]
        offset = mouse - centre
        if abs(0.7 * SCREEN_LEN - np.linalg.norm(offset)) < 10:
            t = np.cross(np.append(-offset, 0), [0, 0, 1])
            return 6, t / np.linalg.norm(t)
        facing = (CAM - self.pos) / np.linalg.norm(CAM - self.pos)
        radius = 0.5 * self.length
        for i in range(3):
            if not self.enabled(i):
                continue
            u, v = self.axes[(i + 1) % 3], self.axes[(i + 2) % 3]
            for s in range(40):
                a0, a1 = 2 * np.pi / 40 * s, 2 * np.pi / 40 * (s + 1)
                p0 = self.pos + (u * np.cos(a0) + v * np.sin(a0)) * radius
                p1 = self.pos + (u * np.cos(a1) + v * np.sin(a1)) * radius
                if (p0 - self.pos) @ facing <= 0 or (p1 - self.pos) @ facing <= 0:
                    continue
                s0, s1 = project(p0)[:2], project(p1)[:2]
                if point_segment_distance(mouse, s0, s1) < 10:
                    t = np.append(s1 - s0, 0)
                    return i, t / np.linalg.norm(t)
        return -1, None


def segment_plane(start, end, point, normal):
    ds, de = (start - point) @ normal, (end - point) @ normal
    if ds == de:
        return None
    t = ds / (ds - de)
    if t < 0 or t > 1:
        return None
    return start + (end - start) * t


def segment_hits_box(start, end, lo, hi):
    t0, t1 = 0.0, 1.0
    d = end - start
    for k in range(3):
        if abs(d[k]) < 1e-12:
            if start[k] < lo[k] or start[k] > hi[k]:
                return False
            continue
        a, b = (lo[k] - start[k]) / d[k], (hi[k] - start[k]) / d[k]
        t0, t1 = max(t0, min(a, b)), min(t1, max(a, b))
    return t0 <= t1


def point_segment_distance(p, a, b):
    ab = b - a
    t = np.clip((p - a) @ ab / (ab @ ab), 0, 1) if ab @ ab > 0 else 0
    return np.linalg.norm(a + ab * t - p)


def nearest_on_line(origin, direction, pos, vec):
    a, b, c = direction @ direction, direction @ vec, vec @ vec
    wv = origin - pos
    d, e = direction @ wv, vec @ wv
    s = (b * e - c * d) / (a * c - b * b)
    return origin + direction * s


def ray_to(target):
    target = np.asarray(target, float)
    mouse = np.round(project(target)[:2])
    vec = (target - CAM) / np.linalg.norm(target - CAM)
    return mouse, vec


def drag(g, down, moved):
    (dm, dv), (mm, mv) = down, moved
    handle, tangent = g.pick(dm, dv)
    transform = affine(g.rot, g.pos)
    delta_pos, scale, delta_scale, delta_angle = np.zeros(3), g.scale.copy(), np.zeros(3), 0.0
    if handle < 0:
        return handle, transform, delta_pos, scale, delta_scale, delta_angle
    if g.mode in (1, 3):
        plane_axes = [(0, 1), (0, 2), (1, 2)]
        if handle <= 2:
            line = (g.pos, g.axes[handle])
            start = nearest_on_line(g.pos, g.axes[handle], CAM, dv)
            plane = None
        elif handle <= 5:
            ia, ib = plane_axes[handle - 3]
            normal = g.rot @ np.eye(3)[[2, 1, 0][handle - 3]]
            plane = (g.pos, normal / np.linalg.norm(normal))
            start = segment_plane(CAM, CAM + dv * RAY, *plane)
            ld = g.axes[ia] + g.axes[ib]
            line = (g.pos, ld / np.linalg.norm(ld))
        else:
            plane = (g.pos, -CAM_ROT[:, 1])
            start = segment_plane(CAM, CAM + dv * RAY, *plane)
            line = None
        if handle <= 2 or (3 <= handle <= 5 and g.mode == 3):
            new = nearest_on_line(line[0], line[1], CAM, mv)
        else:
            new = segment_plane(CAM, CAM + mv * RAY, *plane)
            if new is None:
                new = g.pos
        if g.mode == 1:
            new_pos = g.pos + (new - start)
            delta_pos = new_pos - g.pos
            transform[:3, 3] = new_pos
        else:
            direction = g.axes[handle] if handle <= 2 else line[1] if handle <= 5 else CAM_ROT[:, 2]
            moved_by = new - start
            dist = np.linalg.norm(moved_by) * (1 if moved_by @ direction >= 0 else -1)
            D = np.zeros(3)
            if handle <= 2:
                D[handle] = dist
            elif handle <= 5:
                D[list(plane_axes[handle - 3])] = dist
            else:
                D[:] = dist
            scale = np.maximum(g.scale + D * 0.01, 0.01)
            delta_scale = scale - g.scale
    else:
        start = dm.astype(float)
        p = start + tangent[:2] * np.clip((mm - start) @ tangent[:2], -10000, 10000)
        s = p - start
        dot = tangent[:2] @ s
        sign = 0 if abs(dot) <= 1e-6 else (-1 if dot > 0 else 1)
        angle = np.linalg.norm(CAM - g.pos) * np.linalg.norm(s) / WTS * sign * 0.01
        delta_angle = angle
        if handle == 6:
            axis = (g.pos - CAM) / np.linalg.norm(g.pos - CAM)
        else:
            axis = np.eye(3)[handle]
        if g.world:
            axis = np.linalg.inv(g.obj) @ axis
        transform = affine(g.rot @ rot(axis, angle), g.pos)
    return handle, transform, delta_pos, scale, delta_scale, delta_angle


CONFIGS = [
    # position, Euler angles, alignment, mode, flags
    ([1, 2, 0.5], [0, 0, 0.4], 0, 1, -1),
    ([1, 2, 0.5], [0, 0, 0.4], 1, 1, -1),
    ([-2, 4, 1], [0.3, 0, -0.6], 1, 3, -1),
    ([-2, 4, 1], [0.3, 0, -0.6], 0, 3, -1),  # scale keeps to the object's axes
    ([1, 2, 0.5], [0, 0, 0.4], 1, 2, -1),
    ([1, 2, 0.5], [0, 0, 0.4], 0, 2, -1),
    ([1, 2, 0.5], [0, 0, 0.4], 0, 1, -1 & ~0x400),  # moving not allowed at all
    ([1, 2, 0.5], [0, 0, 0.4], 0, 1, -1 & ~0x1000 & ~0x8000 & ~0x4000),  # no Y, no planes, no centre
]

for (pos, eul, alignment, mode, flags) in CONFIGS:
    g = Gizmo(pos, eul, alignment, mode, flags)
    L = g.length
    targets = [g.pos + (g.axes[0] + g.axes[1] + g.axes[2]) * 0.03 * L, g.pos + g.axes[0] * 0.01 * L]
    targets += [g.pos + g.axes[i] * f * L for i in range(3) for f in (0.5, 0.9)]
    for ia, ib in [(0, 1), (0, 2), (1, 2)]:
        targets.append(g.pos + (g.axes[ia] + g.axes[ib]) * 0.5 * L * 0.875)
    for i in range(3):
        u, v = g.axes[(i + 1) % 3], g.axes[(i + 2) % 3]
        for a in np.linspace(0, 2 * np.pi, 7, endpoint=False):
            targets.append(g.pos + (u * np.cos(a) + v * np.sin(a)) * 0.5 * L)
    targets += [g.pos + CAM_ROT[:, 0] * 3 * L, g.pos - CAM_ROT[:, 2] * 2 * L]
    # The screen ring: 0.7 of the screen length from the projected centre.
    c = project(g.pos)[:2]
    ring_points = [c + np.array([np.cos(a), np.sin(a)]) * 0.7 * SCREEN_LEN for a in (0.3, 2.0, 4.0)]
    for t in targets:
        mouse, vec = ray_to(t)
        handle, _ = g.pick(mouse, vec)
        print("pick |", out(pos + eul + [alignment, mode, flags] + list(mouse) + list(vec)), "|", handle)
    for m in ring_points:
        m = np.round(m)
        handle, _ = g.pick(m, np.array([0, 1.0, 0]))
        print("pick |", out(pos + eul + [alignment, mode, flags] + list(m) + [0, 1, 0]), "|", handle)

# Drags: from a handle to a point beside it.
for (pos, eul, alignment, mode, flags) in CONFIGS[:6]:
    for scale in ([1, 1, 1], [0.02, 1.5, 3]):
        g = Gizmo(pos, eul, alignment, mode, flags, scale)
        L = g.length
        downs = [g.pos + g.axes[i] * 0.6 * L for i in range(3)]
        downs += [g.pos + (g.axes[ia] + g.axes[ib]) * 0.4375 * L for ia, ib in [(0, 1), (0, 2), (1, 2)]]
        downs.append(g.pos)
        if mode == 2:
            u, v = g.axes[1], g.axes[2]
            downs = [g.pos + (g.axes[(i + 1) % 3] * np.cos(0.8) + g.axes[(i + 2) % 3] * np.sin(0.8)) * 0.5 * L
                     for i in range(3)]
        for down in downs:
            for shift in ([0.7, -0.4, 0.3], [-1.5, 0.2, -0.8]):
                moved = down + np.array(shift) * L
                d = ray_to(down)
                if mode == 2:
                    d = (d[0], d[1])
                mv = ray_to(moved)
                result = drag(g, d, mv)
                handle, transform, dp, sc, ds, da = result
                if handle < 0:
                    continue
                ins = pos + eul + [alignment, mode, flags] + scale + list(d[0]) + list(d[1]) + list(mv[0]) + \
                    list(mv[1])
                print("drag |", out(ins), "|", out([handle] + list(np.ravel(transform)) + list(dp) + list(sc) +
                                                   list(ds) + [da]))
