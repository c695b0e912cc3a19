#!/usr/bin/python3
"""Reference values for the traversal tests, computed with numpy from first principles.

Prints one case a line: "kind | inputs | expected". Inputs are rounded to single precision before numpy
computes in double precision. Matrices are row-major 4x4 transforming column vectors, translation in the
fourth column. Camera space: x right, y forward, z up.

  clip:          plane (nx ny nz d), n, n points  ->  m, m points (from the first point in front)
  frustumPlanes: left right bottom top near far, camera-to-world matrix, camera position
                 ->  far, left, right, top, bottom planes (nx ny nz d; sides face inward, far faces the camera)
  passFrustum:   left right top bottom near far, camera-to-world matrix, viewport width height
                 ->  world-to-screen scale x y, then the planes left right near far top bottom, facing inward
"""
import numpy as np

rng = np.random.default_rng(20261219)
BAND = 0.005


def f32(a):
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def emit(kind, inputs, expected):
    ins = " ".join("%.17g" % v for v in np.ravel(inputs))
    outs = " ".join("%.17g" % v for v in np.ravel(expected))
    print("%s | %s | %s" % (kind, ins, outs))


def rotation(axis, angle):
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def random_matrix(translate=100.0):
    m = np.eye(4)
    m[:3, :3] = rotation(rng.normal(size=3), rng.uniform(-np.pi, np.pi))
    m[:3, 3] = rng.uniform(-translate, translate, size=3)
    return f32(m)


def transform(m, p):
    return m[:3, :3] @ p + m[:3, 3]


# --- one-plane clipping ------------------------------------------------------------------------------------

def classify(d):
    return 1 if d >= BAND else (-1 if d <= -BAND else 0)


def clip(points, plane):
    """Sutherland-Hodgman against one plane with a tolerance band: points in front or on the plane stay, a
    crossing is added on every edge that goes between front and behind."""
    n = len(points)
    dist = [float(np.dot(plane[:3], p) + plane[3]) for p in points]
    side = [classify(d) for d in dist]
    if 1 not in side:
        return []
    start = side.index(1)
    out = []
    for k in range(n):
        i = (start + k) % n
        j = (i + 1) % n
        if side[i] >= 0:
            out.append(points[i])
        if side[i] * side[j] == -1:
            t = dist[i] / (dist[i] - dist[j])
            out.append(points[i] + (points[j] - points[i]) * t)
    return out


def convex_polygon(count, radius):
    """count points in order round an ellipse in a random plane."""
    angles = np.sort(rng.uniform(0, 2 * np.pi, size=count))
    u, v = np.linalg.qr(rng.normal(size=(3, 3)))[0][:, :2].T
    centre = rng.uniform(-20, 20, size=3)
    a, b = radius, radius * rng.uniform(0.3, 1.0)
    return [f32(centre + a * np.cos(t) * u + b * np.sin(t) * v) for t in angles]


def clip_case(points, plane):
    plane = f32(plane)
    result = clip(points, plane)
    emit("clip", np.concatenate([plane, [len(points)], np.ravel(points)]),
         np.concatenate([[len(result)], np.ravel(result)]) if result else [0])


for _ in range(300):
    pts = convex_polygon(int(rng.integers(3, 13)), rng.uniform(0.5, 20))
    normal = rng.normal(size=3)
    normal /= np.linalg.norm(normal)
    mid = pts[int(rng.integers(0, len(pts)))] * rng.uniform(0, 1) + np.mean(pts, axis=0) * rng.uniform(0, 1)
    clip_case(pts, np.concatenate([normal, [-np.dot(normal, mid)]]))

# Planes through a vertex and within the band of one: the on-plane point serves as exit or entry.
for _ in range(100):
    pts = convex_polygon(int(rng.integers(3, 9)), rng.uniform(1, 10))
    normal = rng.normal(size=3)
    normal /= np.linalg.norm(normal)
    anchor = pts[int(rng.integers(0, len(pts)))]
    nudge = rng.uniform(-0.004, 0.004)
    clip_case(pts, np.concatenate([normal, [-np.dot(normal, anchor) + nudge]]))

# Everything in front, everything behind.
square = [f32(p) for p in ([0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0])]
clip_case(square, [0, 0, 1, 1])
clip_case(square, [0, 0, 1, -1])


# --- frustum planes for interior culling ---------------------------------------------------------------------

def plane_through(p, n):
    n = n / np.linalg.norm(n)
    return np.concatenate([n, [-np.dot(n, p)]])


def facing(p, a, b, inside):
    """The plane through p, a and b, turned so that inside lies in front."""
    pl = plane_through(p, np.cross(a - p, b - p))
    return pl if np.dot(pl[:3], inside) + pl[3] > 0 else -pl


for _ in range(100):
    left, bottom = rng.uniform(-2, -0.1, size=2)
    right, top = rng.uniform(0.1, 2, size=2)
    near = rng.uniform(0.05, 1)
    far = rng.uniform(10, 1000)
    extents = f32([left, right, bottom, top, near, far])
    m = random_matrix()
    # Mostly the matrix's own position; sometimes a camera elsewhere, which the side planes must pass through.
    cam = f32(m[:3, 3] if rng.uniform() < 0.7 else m[:3, 3] + rng.normal(size=3) * 3.0)
    l, r, b, t, n, f = extents
    corners = {k: transform(m, np.array(v)) for k, v in {
        "tl": [l * 1000, n * 1000, t * 1000], "tr": [r * 1000, n * 1000, t * 1000],
        "bl": [l * 1000, n * 1000, b * 1000], "br": [r * 1000, n * 1000, b * 1000]}.items()}
    farp = transform(m, np.array([0, f, 0]))
    inside = transform(m, np.array([(l + r) * 500, n * 1000, (b + t) * 500]))
    planes = [plane_through(farp, cam - farp),
              facing(cam, corners["tl"], corners["bl"], inside),
              facing(cam, corners["br"], corners["tr"], inside),
              facing(cam, corners["tr"], corners["tl"], inside),
              facing(cam, corners["bl"], corners["br"], inside)]
    emit("frustumPlanes", np.concatenate([extents, m.ravel(), cam]), np.ravel(planes))


# --- the pass frustum of a scene state -----------------------------------------------------------------------

for _ in range(60):
    left, bottom = rng.uniform(-2, -0.1, size=2)
    right, top = rng.uniform(0.1, 2, size=2)
    near = rng.uniform(0.05, 1)
    far = rng.uniform(10, 1000)
    l, r, t, b, n, f = f32([left, right, top, bottom, near, far])
    m = random_matrix()
    width, height = int(rng.integers(16, 2048)), int(rng.integers(16, 2048))
    k = f / n
    local = {"nlt": [l, n, t], "nrt": [r, n, t], "nlb": [l, n, b], "nrb": [r, n, b],
             "flt": [k * l, f, k * t], "frt": [k * r, f, k * t], "flb": [k * l, f, k * b], "frb": [k * r, f, k * b]}
    w = {key: transform(m, np.array(v)) for key, v in local.items()}
    eye = m[:3, 3]
    inside = np.mean(list(w.values()), axis=0)
    planes = [facing(eye, w["nlt"], w["nlb"], inside), facing(eye, w["nrt"], w["nrb"], inside),
              facing(w["nlt"], w["nrt"], w["nlb"], inside), facing(w["flt"], w["frt"], w["flb"], inside),
              facing(eye, w["nlt"], w["nrt"], inside), facing(eye, w["nlb"], w["nrb"], inside)]
    scale = [n * width / (r - l), n * height / (t - b)]
    emit("passFrustum", np.concatenate([[l, r, t, b, n, f], m.ravel(), [width, height]]),
         np.concatenate([scale, np.ravel(planes)]))
