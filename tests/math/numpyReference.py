#!/usr/bin/python3
"""Reference values for the math tests, computed with numpy from first principles.

Prints one case a line: "kind | inputs | expected". Inputs are rounded to single precision before numpy
computes in double precision, so the engine sees exactly the numbers numpy used.

Conventions the engine uses, stated here independently of its code:
  * matrices are row-major 4x4 transforming column vectors (p' = M p);
  * a positive angle turns clockwise seen from the tip of the axis, i.e. a standard (counter-clockwise)
    rotation by the negated angle;
  * the Euler matrix of (x, y, z) applies z first, then x, then y.
"""
import numpy as np

rng = np.random.default_rng(20240611)


def f32(a):
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def emit(kind, inputs, expected):
    ins = " ".join("%.17g" % v for v in np.ravel(inputs))
    outs = " ".join("%.17g" % v for v in np.ravel(expected))
    print("%s | %s | %s" % (kind, ins, outs))


def rot_std(axis, angle):
    """Counter-clockwise (right-hand) rotation about a unit axis (Rodrigues)."""
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def engine_rot(axis, angle):
    return rot_std(axis, -angle)


def engine_euler(e):
    x, y, z = e
    return engine_rot([0, 1, 0], y) @ engine_rot([1, 0, 0], x) @ engine_rot([0, 0, 1], z)


def affine(r3, t):
    m = np.eye(4)
    m[:3, :3] = r3
    m[:3, 3] = t
    return m


def random_rotation():
    return engine_euler(rng.uniform(-np.pi, np.pi, 3))


# Matrix products A x B.
for _ in range(24):
    a = f32(rng.uniform(-2, 2, (4, 4)))
    b = f32(rng.uniform(-2, 2, (4, 4)))
    emit("mul", np.concatenate([a.ravel(), b.ravel()]), a @ b)

# Affine inverses of rotations with non-uniform scale and a translation.
for _ in range(24):
    m = affine(random_rotation() @ np.diag(rng.uniform(0.5, 2.0, 3)), rng.uniform(-10, 10, 3))
    m = f32(m)
    m[3] = [0, 0, 0, 1]
    emit("affineInverse", m, np.linalg.inv(m))

# Orthonormal rotations with a translation (the ortho inverse's domain).
for _ in range(16):
    m = f32(affine(random_rotation(), rng.uniform(-10, 10, 3)))
    m[3] = [0, 0, 0, 1]
    emit("orthoInverse", m, np.linalg.inv(m))

# General 4x4 inverses, well away from singular.
count = 0
while count < 24:
    m = f32(rng.uniform(-3, 3, (4, 4)))
    if abs(np.linalg.det(m)) < 0.5 or np.linalg.cond(m) > 50:
        continue
    emit("fullInverse", m, np.linalg.inv(m))
    count += 1

# Determinants of the upper-left 3x3.
for _ in range(16):
    m = f32(rng.uniform(-3, 3, (4, 4)))
    emit("determinant", m, [np.linalg.det(m[:3, :3])])

# Euler angles to matrices, including single-axis and zero cases.
euler_cases = [rng.uniform(-np.pi, np.pi, 3) for _ in range(20)]
euler_cases += [[0.3, 0, 0], [0, -1.2, 0], [0, 0, 2.5], [0, 0, 0], [np.pi / 2, 0, 0], [0, 0.4, -0.9]]
for e in euler_cases:
    e = f32(e)
    emit("euler", e, engine_euler(e))

# Axis and angle (radians) to rotation matrices.
for _ in range(20):
    axis = f32(rng.normal(size=3))
    axis = f32(axis / np.linalg.norm(axis))
    angle = f32([rng.uniform(-np.pi, np.pi)])[0]
    emit("angAxis", np.concatenate([axis, [angle]]), engine_rot(axis, angle))

# Rotation matrices to quaternions and back; the expected quaternion is the standard one of the transposed
# matrix (the engine's quaternion matrix is the transpose of the standard one). Includes rotations near a
# half turn about each axis, where the trace is not positive.
def std_quat(r):
    # Shepperd's method on a standard rotation matrix; returns (x, y, z, w) with w >= 0.
    t = np.trace(r)
    if t > 0:
        s = np.sqrt(t + 1.0) * 2
        q = [(r[2, 1] - r[1, 2]) / s, (r[0, 2] - r[2, 0]) / s, (r[1, 0] - r[0, 1]) / s, 0.25 * s]
    elif r[0, 0] > r[1, 1] and r[0, 0] > r[2, 2]:
        s = np.sqrt(1.0 + r[0, 0] - r[1, 1] - r[2, 2]) * 2
        q = [0.25 * s, (r[0, 1] + r[1, 0]) / s, (r[0, 2] + r[2, 0]) / s, (r[2, 1] - r[1, 2]) / s]
    elif r[1, 1] > r[2, 2]:
        s = np.sqrt(1.0 + r[1, 1] - r[0, 0] - r[2, 2]) * 2
        q = [(r[0, 1] + r[1, 0]) / s, 0.25 * s, (r[1, 2] + r[2, 1]) / s, (r[0, 2] - r[2, 0]) / s]
    else:
        s = np.sqrt(1.0 + r[2, 2] - r[0, 0] - r[1, 1]) * 2
        q = [(r[0, 2] + r[2, 0]) / s, (r[1, 2] + r[2, 1]) / s, 0.25 * s, (r[1, 0] - r[0, 1]) / s]
    q = np.array(q)
    return q if q[3] >= 0 else -q


quat_rotations = [random_rotation() for _ in range(16)]
quat_rotations += [engine_rot(ax, 3.0) for ax in ([1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 0], [0, 1, 1])]
quat_rotations += [engine_rot([1, 2, 3], np.pi), np.eye(3)]
for r in quat_rotations:
    m = f32(affine(r, [0, 0, 0]))
    emit("quatFromMatrix", m, np.concatenate([std_quat(m[:3, :3].T), m[:3, :3].ravel()]))

# Hamilton products.
for _ in range(16):
    a = f32(rng.normal(size=4))
    b = f32(rng.normal(size=4))
    va, wa, vb, wb = a[:3], a[3], b[:3], b[3]
    v = wa * vb + wb * va + np.cross(va, vb)
    emit("quatMul", np.concatenate([a, b]), np.concatenate([v, [wa * wb - va @ vb]]))

# Spherical interpolation of unit quaternions along the shorter arc.
for _ in range(16):
    a = rng.normal(size=4)
    b = rng.normal(size=4)
    a = f32(a / np.linalg.norm(a))
    b = f32(b / np.linalg.norm(b))
    t = f32([rng.uniform(0, 1)])[0]
    c = a @ b
    bb = b if c >= 0 else -b
    omega = np.arccos(min(abs(c), 1.0))
    expected = (np.sin((1 - t) * omega) * a + np.sin(t * omega) * bb) / np.sin(omega)
    emit("slerp", np.concatenate([a, b, [t]]), expected)

# Points through affine transforms.
for _ in range(16):
    m = f32(affine(random_rotation() @ np.diag(rng.uniform(0.5, 2, 3)), rng.uniform(-5, 5, 3)))
    m[3] = [0, 0, 0, 1]
    p = f32(rng.uniform(-5, 5, 3))
    emit("mulPoint", np.concatenate([m.ravel(), p]), (m @ np.append(p, 1.0))[:3])

# Axis-aligned bounds of transformed boxes: the box of the eight transformed corners.
for _ in range(16):
    m = f32(affine(random_rotation() @ np.diag(rng.uniform(0.5, 2, 3)), rng.uniform(-5, 5, 3)))
    m[3] = [0, 0, 0, 1]
    lo = f32(rng.uniform(-3, 0, 3))
    hi = f32(lo + rng.uniform(0.1, 4, 3))
    corners = np.array([[(lo, hi)[(i >> k) & 1][k] for k in range(3)] + [1.0] for i in range(8)])
    moved = (m @ corners.T).T[:, :3]
    emit("transformBox", np.concatenate([m.ravel(), lo, hi]), np.concatenate([moved.min(0), moved.max(0)]))

# Planes moved by M x diag(scale) with M a rotation and translation: the normal goes through the inverse
# transpose, a point of the plane through the transform.
for _ in range(16):
    m = f32(affine(random_rotation(), rng.uniform(-5, 5, 3)))
    m[3] = [0, 0, 0, 1]
    s = f32(rng.uniform(0.5, 2, 3))
    n = rng.normal(size=3)
    n = f32(n / np.linalg.norm(n))
    d = f32([rng.uniform(-5, 5)])[0]
    t = m @ np.diag(np.append(s, 1.0))
    n2 = np.linalg.inv(t[:3, :3]).T @ n
    n2 /= np.linalg.norm(n2)
    p2 = (t @ np.append(-d * n, 1.0))[:3]
    emit("transformPlane", np.concatenate([m.ravel(), s, n, [d]]), np.concatenate([n2, [-(n2 @ p2)]]))

# Perspective projections of a frustum looking along +y with z up: the standard depth-0-to-1 projection
# of a frustum looking along -z, after turning frustum space y into -z and z into y.
for l, r, t, b, n, f in [(-1, 1, 1, -1, 1, 10), (-0.5, 0.7, 0.4, -0.3, 0.1, 1000), (-2, 1, 3, -1, 2, 50)]:
    p0 = np.array([[2 * n / (r - l), 0, (r + l) / (r - l), 0],
                   [0, 2 * n / (t - b), (t + b) / (t - b), 0],
                   [0, 0, f / (n - f), n * f / (n - f)],
                   [0, 0, -1, 0]])
    # Columns are the images of the axes: x stays, y (forward) becomes -z, z (up) becomes y.
    turn = affine(np.column_stack([[1, 0, 0], [0, 0, -1], [0, 1, 0]]), [0, 0, 0])
    emit("projection", f32([l, r, t, b, n, f]), p0 @ turn)

# Real roots of polynomials (numpy.roots), ascending; imaginary parts below 1e-9 count as real.
def real_roots(coeffs):
    roots = np.roots(coeffs)
    return np.sort(roots[np.abs(roots.imag) < 1e-9].real)


poly_cases = {
    "quadratic": [[1, -3, 2], [2, 1, -6], [1, 0, 1], [-1, 4, 5], [0.5, -0.25, -3], [3, 0, -12]],
    "cubic": [[1, -6, 11, -6], [2, -3, -11, 6], [1, 0, 0, -8], [1, 1, 1, 1], [-1, 2, 5, -6], [1, -0.5, -4, 2],
              [0.5, 1, -2, 3]],
    "quartic": [[1, -10, 35, -50, 24], [1, 0, -5, 0, 4], [1, 0, 0, 0, 1], [2, -4, -22, 24, 0.5],
                [1, 2, -13, -14, 24], [1, 0, 1, 0, -2], [-1, 1, 7, -1, -6]],
}
# Polynomials from random well-separated real roots, some with a complex pair as well.
def separated_roots(n):
    while True:
        roots = np.sort(np.round(rng.uniform(-4, 4, n), 2))
        if n < 2 or np.min(np.diff(roots)) > 0.6:
            return roots


for _ in range(12):
    poly_cases["cubic"].append(list(np.round(rng.uniform(0.5, 2), 2) * np.poly(separated_roots(3))))
    poly_cases["quartic"].append(list(np.round(rng.uniform(0.5, 2), 2) * np.poly(separated_roots(4))))
    def complex_pair():
        root = complex(rng.uniform(-2, 2), rng.uniform(0.5, 2))
        return np.real(np.poly([root, root.conjugate()]))

    pair = complex_pair()
    poly_cases["cubic"].append(list(np.polymul(pair, np.poly(separated_roots(1)))))
    poly_cases["quartic"].append(list(np.polymul(pair, np.poly(separated_roots(2)))))
    poly_cases["quartic"].append(list(np.polymul(pair, complex_pair())))

for kind, cases in poly_cases.items():
    for c in cases:
        c = f32(c)
        roots = real_roots(c)
        emit(kind, c, np.concatenate([[len(roots)], roots]))

# The R250 generator written out from its definition in plain Python: the minimal standard generator
# fills the 250 words, a second run sets their top bits, 32 words are made independent, then each draw
# is word[j] ^ word[j + 103].
def park_miller(state):
    return (16807 * state) % 2147483647


def r250_outputs(seed, count):
    state = seed
    words = []
    for _ in range(250):
        state = park_miller(state)
        words.append(state)
    for i in range(250):
        state = park_miller(state)
        if state > 0x40000000:
            words[i] |= 0x80000000
    mask, bit = 0xFFFFFFFF, 0x80000000
    for k in range(32):
        words[3 + 7 * k] = (words[3 + 7 * k] & mask) | bit
        mask >>= 1
        bit >>= 1
    out, index = [], 0
    for _ in range(count):
        w = words[index] ^ words[(index + 103) % 250]
        words[index] = w
        index = (index + 1) % 250
        out.append(w >> 1)
    return out


for seed in (1, 12345, 2147483646):
    emit("r250", [seed], r250_outputs(seed, 300))

# Transform texts (position, axis, angle in radians) composed left x right, and points moved by one.
for _ in range(12):
    def transform():
        axis = rng.normal(size=3)
        axis = f32(axis / np.linalg.norm(axis))
        return f32(rng.uniform(-5, 5, 3)), axis, f32([rng.uniform(-3, 3)])[0]

    (p1, a1, t1), (p2, a2, t2) = transform(), transform()
    left = affine(engine_rot(a1, t1), p1)
    right = affine(engine_rot(a2, t2), p2)
    product = left @ right
    point = f32(rng.uniform(-5, 5, 3))
    emit("transformProduct", np.concatenate([p1, a1, [t1], p2, a2, [t2], point]),
         np.concatenate([product[:3, :3].ravel(), product[:3, 3], (left @ np.append(point, 1.0))[:3],
                         left[:3, :3] @ point]))
