#!/usr/bin/python3
"""Reference answers for the deferred light bin's tests, worked out with numpy in 64-bit floats.

Prints "KIND | inputs | outputs" lines (matrices row-major, 16 numbers, column vectors: p' = M p):
  color    r g b a                          | the light colour constant (r, g, b, luminance x a)
  spot     inner outer (degrees)            | the spot constant (cos o/2, cos(min(i, o)/2) - cos o/2, cos o, 0)
  atten    c0 c1 c2 range                   | (c1 / r, c2 / r^2) of the ratio scaled to sum 1 (when its sum is
                                              above 0); a light without range attenuates nothing: (0, 0)
  camera   worldToCamera(16) light(16)      | the light's forward axis in camera space, normalised, and its
                                              camera-space position
  pointxf  light(16) range                  | the unit sphere's transform: the light's, scaled by 1.01 x range
  spotxf   light(16) range outer            | the unit cone's transform: its -z axis along the light's forward
                                              axis at the range, its x and y at 1.1 x range x tan(o/2) (the
                                              light's cone at that distance), its apex at the light
  farquad  left right bottom top near far cameraToWorld(16)
                                            | the far-frustum quad's four vertices (position: eye-to-corner ray
                                              in world space; normal: view-space corner; uv), then the world
                                              and view-space far planes (nx ny nz d) through the far
                                              bottom-left, top-left and top-right corners
The view space looks along +y with z up.
"""
import numpy as np

rng = np.random.default_rng(116)


def fmt(values):
    return " ".join("%.9g" % v for v in np.ravel(values))


def emit(kind, ins, outs):
    print("%s | %s | %s" % (kind, fmt(ins), fmt(outs)))


def rotation():
    q, r = np.linalg.qr(rng.normal(size=(3, 3)))
    q = q @ np.diag(np.sign(np.diag(r)))
    if np.linalg.det(q) < 0:
        q[:, 0] = -q[:, 0]
    return q


def transform():
    m = np.eye(4)
    m[:3, :3] = rotation()
    m[:3, 3] = rng.uniform(-20, 20, 3)
    return m


def plane(p1, p2, p3):
    n = np.cross(p1 - p2, p3 - p2)
    n /= np.linalg.norm(n)
    return np.append(n, -np.dot(n, p2))


for r, g, b, a in [(1, 1, 1, 1), (0.25, 0.5, 0.75, 0.5), (2, 0, 0.1, 1), (0, 0, 0, 1)]:
    emit("color", (r, g, b, a), (r, g, b, (0.3576 * r + 0.7152 * g + 0.1192 * b) * a))

for inner, outer in [(30, 60), (45, 45), (80, 40), (0, 120), (10, 179)]:
    i, o = np.radians(inner), np.radians(outer)
    emit("spot", (inner, outer), (np.cos(o / 2), np.cos(min(i, o) / 2) - np.cos(o / 2), np.cos(o), 0))

for c0, c1, c2, reach in [(0, 1, 1, 10), (1, 2, 1, 4), (0, 0, 0, 5), (0, 1, 1, 0), (0.5, 0, 0.5, 2), (0, 0, 0, 0)]:
    ratio = np.array([c0, c1, c2], dtype=float)
    if ratio.sum() > 0:
        ratio /= ratio.sum()
    out = (0.0, 0.0) if reach <= 0 else (ratio[1] / reach, ratio[2] / reach ** 2)
    emit("atten", (c0, c1, c2, reach), out)

for _ in range(4):
    view, light = transform(), transform()
    direction = view[:3, :3] @ light[:3, 1]
    direction /= np.linalg.norm(direction)
    position = (view @ np.append(light[:3, 3], 1))[:3]
    emit("camera", np.concatenate([view.ravel(), light.ravel()]), np.concatenate([direction, position]))

for reach in (1.0, 7.5, 40.0):
    light = transform()
    s = 1.01 * reach
    emit("pointxf", np.append(light.ravel(), reach), light @ np.diag([s, s, s, 1]))

for reach, outer in [(10, 60), (3, 120), (25, 20)]:
    light = transform()
    w = 1.1 * reach * np.tan(np.radians(outer) / 2)
    # The cone's own axes in the light's frame: x along the light's x, its -z along the light's forward (y).
    turn = np.array([[1, 0, 0], [0, 0, -1], [0, 1, 0]], dtype=float)
    m = np.eye(4)
    m[:3, :3] = light[:3, :3] @ turn @ np.diag([w, w, reach])
    m[:3, 3] = light[:3, 3]
    emit("spotxf", np.concatenate([light.ravel(), [reach, outer]]), m)

for left, right, bottom, top, near, far in [(-0.1, 0.1, -0.075, 0.075, 0.1, 500), (-0.3, 0.1, -0.2, 0.25, 0.5, 80)]:
    camera = transform()
    eye = camera[:3, 3]
    k = far / near
    view_corners = {
        "lb": np.array([k * left, far, k * bottom]),
        "rb": np.array([k * right, far, k * bottom]),
        "rt": np.array([k * right, far, k * top]),
        "lt": np.array([k * left, far, k * top]),
    }
    world = {name: (camera @ np.append(p, 1))[:3] for name, p in view_corners.items()}
    quad = []
    for name, uv in [("lb", (0, 0)), ("rb", (1, 0)), ("rt", (1, 1)), ("lt", (0, 1))]:
        quad.extend(world[name] - eye)
        quad.extend(view_corners[name])
        quad.extend(uv)
    far_ws = plane(world["lb"], world["lt"], world["rt"])
    far_vs = plane(view_corners["lb"], view_corners["lt"], view_corners["rt"])
    emit("farquad", np.concatenate([[left, right, bottom, top, near, far], camera.ravel()]),
         np.concatenate([quad, far_ws, far_vs]))
