#!/usr/bin/python3
"""Reference cases for shape animation, computed with numpy from the rules themselves, independently of
the engine: rotation interpolation and packing, arbitrary scales, trigger firing along advances, ground
frames and their accumulation over loops, and detail selection.

Prints one case a line: "kind | inputs | expected". Single-precision steps are done with numpy float32
scalars, one rounding per operation, in the order the rules give; matrices are row-major 4x4 acting on
column vectors, rotations turning clockwise seen from the tip of the axis (the engine's convention).
"""
import numpy as np

from nodeModel import interpolate_quat, quat_matrix, unpack

f32 = np.float32
rng = np.random.default_rng(54)


def emit(kind, inputs, expected):
    text = lambda vs: " ".join(repr(float(v)) for v in vs)
    print("%s | %s | %s" % (kind, text(inputs), text(expected)))


def unit_quat():
    q = rng.normal(size=4)
    return [f32(c) for c in q / np.linalg.norm(q)]


# --- interpolateQuat: random unit pairs and times; the last value tells which fit of 1/sqrt(l) applied.
for i in range(400):
    a, b = unit_quat(), unit_quat()
    t = f32(rng.uniform(0, 1)) if i % 4 else f32(0.5)
    s = -1 if (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]) < 0 else 1
    r = [f32(s) * a[j] + t * (b[j] - f32(s) * a[j]) for j in range(4)]
    l = r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]
    emit("quat", a + b + [t], interpolate_quat(a, b, t) + [1 if l < f32(0.857) else 0])

# --- PackedQuat::set: component x 32767 in double precision, truncated toward zero.
for x in list(rng.uniform(-1, 1, 60)) + [1.0, -1.0, 0.99999994, -0.5, 0.25, 1.0 / 32767, -1.0 / 32767]:
    x32 = f32(x)
    emit("packed", [x32], [int(np.trunc(np.float64(x32) * 32767.0))])

# --- applyArbitraryScale: m x (R diag(f) R^-1).
for _ in range(20):
    m = np.eye(4)
    m[:3, :4] = rng.uniform(-2, 2, (3, 4))
    m = m.astype(np.float32)
    q = unit_quat()
    f = [f32(v) for v in rng.uniform(0.2, 3, 3)]
    r = quat_matrix(q).astype(np.float64)
    expected = m.astype(np.float64) @ r @ np.diag([f[0], f[1], f[2], 1.0]) @ np.linalg.inv(r)
    emit("arbitraryScale", list(m.ravel()) + q + f, expected.ravel())


# --- triggers: advances of a path sequence and the trigger states after each.
STATE_MASK, REVERSE_INVERTS, ON = 0x3FFFFFFF, 0x40000000, 0x80000000


def fire(triggers, states, a, b):
    count = len(triggers)
    ia = ib = count
    prev = f32(-1.0)
    for k, (_, at) in enumerate(triggers):
        if ia == count and prev < a <= at:
            ia = k
        if ib == count and prev < b <= at:
            ib = k
        prev = at
    if ib > ia:
        for k in range(ia, ib):
            state = triggers[k][0]
            states = states | (state & STATE_MASK) if state & ON else states & ~(state & STATE_MASK)
    elif ib < ia:
        for k in range(ia - 1, ib - 1, -1):
            state = triggers[k][0]
            on = bool(state & ON) != bool(state & REVERSE_INVERTS)
            states = states | (state & STATE_MASK) if on else states & ~(state & STATE_MASK)
    return states & 0xFFFFFFFF


def advance(cyclic, pos, delta, triggers, states):
    start = pos
    p = pos + delta
    if cyclic:
        loops = int(np.trunc(p))
        if p < 0:
            loops -= 1
        pos = p - f32(loops)
        if pos < 0:
            pos = pos + f32(1.0)
        if pos >= 1:
            pos = pos - f32(1.0)
    else:
        pos = min(max(p, f32(0.0)), f32(1.0))
        loops = 0
    end = pos
    if triggers:
        one, zero = f32(1.0), f32(0.0)
        if loops == -1:
            states = fire(triggers, fire(triggers, states, start, zero), one, end)
        elif loops == 0:
            states = fire(triggers, states, start, end)
        elif loops == 1:
            states = fire(triggers, fire(triggers, states, start, one), zero, end)
        elif loops >= 2:
            states = fire(triggers, fire(triggers, states, end, one), zero, end)
        else:
            states = fire(triggers, fire(triggers, states, end, zero), one, end)
    return pos, states


for case in range(160):
    cyclic = case % 3 != 0
    count = int(rng.integers(0, 6))
    positions = sorted(f32(v) for v in rng.uniform(0, 1, count))
    if count and case % 5 == 0:
        positions[0] = f32(0.0)
    if count > 1 and case % 7 == 0:
        positions[-1] = f32(1.0)
    triggers = []
    for at in positions:
        bits = int(rng.integers(1, 1 << 6))
        flags = int(rng.integers(0, 4)) << 30
        triggers.append((bits | flags, at))
    pos = f32(rng.uniform(0, 0.999))
    steps = [f32(v) for v in rng.choice([-2.7, -1.3, -0.5, -0.1, 0.05, 0.3, 0.8, 1.5, 2.5], 6)]
    if case % 4 == 0:
        # Advances that land exactly on triggers.
        steps = [f32(at) - pos for at in positions[:2]] + steps[:4]
    inputs = [1 if cyclic else 0, pos, count] + [v for t in triggers for v in t] + [len(steps)] + steps
    states = 0
    outputs = []
    for delta in steps:
        pos, states = advance(cyclic, pos, f32(delta), triggers, states)
        outputs += [states, pos]
    emit("triggers", inputs, outputs)


# --- ground frames: frame 0 is the start, stored frames 1..n at equal steps; pos x 0.999999 keeps 1
# inside the last step.
def ground(frames, pos):
    n = len(frames)
    f = f32(n) * (f32(pos) * f32(0.999999))
    k = int(np.trunc(f))
    frac = f - f32(k)
    at = lambda j: ([f32(0), f32(0), f32(0), f32(1)], [f32(0)] * 3) if j == 0 else (unpack(frames[j - 1][0]),
                                                                                [f32(v) for v in frames[j - 1][1]])
    (q1, t1), (q2, t2) = at(k), at(k + 1)
    m = quat_matrix(interpolate_quat(q1, q2, frac)).astype(np.float64)
    m[:3, 3] = [t1[i] + frac * (t2[i] - t1[i]) for i in range(3)]
    return m


def delta(frames, a, b):
    return ground(frames, b) @ np.linalg.inv(ground(frames, a))


def packed(q):
    return [int(np.trunc(np.float64(c) * 32767.0)) for c in q]


for case in range(12):
    n = 2 + case % 3
    frames = []
    angle = 0.0
    for j in range(n):
        angle += rng.uniform(0.1, 0.6)
        axis = rng.normal(size=3)
        axis /= np.linalg.norm(axis)
        half = f32(angle / 2)
        q = [f32(axis[0]) * f32(np.sin(half)), f32(axis[1]) * f32(np.sin(half)), f32(axis[2]) * f32(np.sin(half)),
             f32(np.cos(half))]
        frames.append((packed(q), [f32(v) for v in rng.uniform(-1, 3, 3)]))
    flat = [n] + [v for q, t in frames for v in q + t]
    for pos in [0.0, 0.3, 0.5, 1.0] + list(rng.uniform(0, 1, 3)):
        emit("groundAt", flat + [f32(pos)], ground(frames, f32(pos)).ravel())
    # Paths: start, loops, end; the motion composed from the pieces the path passes.
    for start, loops, end in [(0.2, 2, 0.7), (0.6, -2, 0.1), (0.3, 0, 0.8), (0.9, 1, 0.2), (0.4, -1, 0.9),
                              (0.5, 3, 0.5)]:
        start, end = f32(start), f32(end)
        m = np.eye(4)
        if loops >= 1:
            pieces = [(start, 1.0)] + [(0.0, 1.0)] * (loops - 1) + [(0.0, end)]
        elif loops < 0:
            pieces = [(start, 0.0)] + [(1.0, 0.0)] * (-loops - 1) + [(1.0, end)]
        else:
            pieces = [(start, end)]
        for a, b in pieces:
            m = delta(frames, f32(a), f32(b)) @ m
        emit("groundPath", flat + [start, loops, end], m.ravel())


# --- detail selection, every product rounded to single precision.
SIZES = [f32(v) for v in (64.0, 32.0, 16.0, 8.0, 4.0)]


def select_size(sizes, smallest_size, smallest_detail, skip, current, s):
    if smallest_size >= s:
        return -1, f32(0.0)
    count = len(sizes)
    c = current
    fits = (c == 0 and s > sizes[0]) or (0 < c < count and sizes[c] < s <= sizes[c - 1])
    if not fits:
        for c in range(count):
            if sizes[c] < s or c == count - 1 or sizes[c + 1] < 0:
                break
    lo = sizes[c]
    hi = f32(2.0) * lo if c == 0 else sizes[c - 1]
    intra = (s - lo) / (hi - lo) if hi - lo > f32(0.01) else f32(1.0)
    intra = min(max(intra, f32(0.0)), f32(1.0))
    limit = min(smallest_detail, skip)
    if 0 <= c < limit:
        return limit, f32(1.0)
    return c, intra


def select_error(means, smallest_detail, e):
    i = smallest_detail
    prev = means[i] * f32(10.0) * f32(20.0)
    if e > prev:
        return i, f32(0.0)
    while i >= 0:
        cur = means[i] * f32(10.0)
        if cur < e:
            return i, f32(1.0) - (e - cur) / (prev - cur)
        prev = cur
        i -= 1
    return 0, f32(1.0)


def select_distance(radius, smallest_size, smallest_detail, skip, current, adjust, height, w2s, d, means=None):
    if d <= 0:
        return 0, f32(0.0)
    pixel_scale = f32(height) / f32(300.0)
    if means is not None:
        projected = w2s * f32(1.0) / max(d, f32(0.001))
        return select_error(means, smallest_detail, f32(5.0) / (projected * pixel_scale))
    size = radius / d * w2s * pixel_scale * adjust
    if size > f32(-1.0) and size <= smallest_size:
        size = smallest_size + f32(0.01)
    return select_size(SIZES, smallest_size, smallest_detail, skip, current, size)


for case in range(120):
    smallest_detail = int(rng.integers(1, 5))
    smallest_size = SIZES[smallest_detail] - f32(rng.choice([0.0, 0.5, 1.0]))
    skip = int(rng.choice([0, 0, 1, 2, 3]))
    current = int(rng.integers(-1, 5))
    radius = f32(rng.uniform(0.5, 4))
    adjust = f32(rng.choice([1.0, 0.5, 1.5, 0.8]))
    height = int(rng.choice([300, 480, 600, 768]))
    w2s = f32(rng.uniform(200, 900))
    d = f32(np.exp(rng.uniform(np.log(0.5), np.log(5000))))
    detail, intra = select_distance(radius, smallest_size, smallest_detail, skip, current, adjust, height, w2s, d)
    emit("detailDistance", [smallest_size, smallest_detail, skip, current, radius, adjust, height, w2s, d],
         [detail, intra])

for case in range(60):
    smallest_detail = int(rng.integers(0, 5))
    skip = int(rng.choice([0, 1, 2]))
    current = int(rng.integers(-1, 5))
    s = f32(rng.choice([rng.uniform(0, 130), SIZES[int(rng.integers(0, 5))], f32(128.0)]))
    smallest_size = SIZES[smallest_detail] - f32(1.0)
    detail, intra = select_size(SIZES, smallest_size, smallest_detail, skip, current, s)
    emit("detailSize", [smallest_size, smallest_detail, skip, current, s], [detail, intra])

MEANS = [f32(v) for v in (0.01, 0.05, 0.2, 0.8, 2.0)]
for case in range(40):
    smallest_detail = int(rng.integers(0, 5))
    height = int(rng.choice([300, 600]))
    w2s = f32(rng.uniform(200, 900))
    d = f32(np.exp(rng.uniform(np.log(0.5), np.log(20000))))
    detail, intra = select_distance(f32(1.0), f32(0.0), smallest_detail, 0, 0, f32(1.0), height, w2s, d, MEANS)
    emit("detailError", [smallest_detail, height, w2s, d], [detail, intra])
