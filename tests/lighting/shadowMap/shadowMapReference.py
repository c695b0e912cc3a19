#!/usr/bin/python3
"""Reference answers for the shadow-map tests, worked out with numpy from the formulas alone.

  shadowMapReference.py bits HEX
      reads a light's shadow settings from the bit stream whose bytes are HEX (bit b of the stream is bit
      b mod 8 of byte b / 8): the type (8 bits), attenuation x y z, texSize, numSplits, logWeight, overDark
      x y z w, fadeStart, the terrain-only flag, splitFade x y z w, shadowDistance, softness; one line
  shadowMapReference.py splits N FAR WEIGHT
      the N + 1 split distances from 0.01 to FAR, the weight clamped to 0..1
  shadowMapReference.py aabb ORTHO L R T B N F T16 M16
      the clip-space box (min x y z, max x y z) of the frustum's corners (camera transform T16, row-major)
      through the matrix M16, divided by |w|, x and y clamped to -1..1
  shadowMapReference.py spot PX PY PZ DX DY DZ CONE RANGE
      the spot light's matrix, its projection and the world-to-light projection, 16 values each, a line each
  shadowMapReference.py pssm W16 L R B T N F DIST SPLITS SIZE WEIGHT DX DY DZ
      a directional light's split map seen from a camera whose device world matrix is W16: a line
      "light" with the light matrix, the depth and r; then per split "split I START END S OX OY FARSCALE"
  shadowMapReference.py pssmdepth (the pssm arguments) < triangles
      each split's atlas cell over the triangles, split after split, rows from the top: the depth along the
      light over the split's far distance of the nearest surface, else 1
  shadowMapReference.py spotdepth N PX PY PZ DX DY DZ CONE RANGE < triangles
      the N x N map of a spot light over the triangles on standard input ("x y z x y z x y z" a line): for
      each texel (rows from the top) the eye-space depth over the range of the nearest surface seen at the
      texel's whole coordinates (where Direct3D 9 samples), between the near plane (range / 100) and the
      range, else 1; one row of N numbers a line
  shadowMapReference.py facedepth N PX PY PZ FX FY FZ UX UY UZ RANGE < triangles
      the same for one face of a point light's cube map: a 90-degree view along F with up U and right
      U x F, near 0.1

Matrices are engine matrices (column vectors), row-major. Engine rotations by Euler angles turn the other
way round from the standard ones, so the engine's (pi/2, 0, 0) is a standard rotation about x by -pi/2.
"""
import struct
import sys

import numpy as np


def rotation_x(angle):
    c, s = np.cos(angle), np.sin(angle)
    m = np.eye(4)
    m[1, 1], m[1, 2], m[2, 1], m[2, 2] = c, -s, s, c
    return m


Z_UP = rotation_x(-np.pi / 2)


def perspective(l, r, b, t, n, f):
    rows = np.zeros((4, 4))
    rows[0, 0] = 2 * n / (r - l)
    rows[1, 1] = 2 * n / (t - b)
    rows[2, 0] = (l + r) / (r - l)
    rows[2, 1] = (t + b) / (t - b)
    rows[2, 2] = f / (n - f)
    rows[2, 3] = -1
    rows[3, 2] = n * f / (n - f)
    return rows.T @ Z_UP


def orthographic(l, r, b, t, n, f):
    rows = np.zeros((4, 4))
    rows[0, 0] = 2 / (r - l)
    rows[1, 1] = 2 / (t - b)
    rows[2, 2] = 1 / (n - f)
    rows[3, 0] = (l + r) / (l - r)
    rows[3, 1] = (t + b) / (b - t)
    rows[3, 2] = n / (n - f)
    rows[3, 3] = 1
    return rows.T @ Z_UP


def orient_from_dir(d):
    d = np.asarray(d, dtype=float)
    x = np.cross(d, [0, 0, 1])
    if np.linalg.norm(x) == 0:
        x = np.array([0.0, -1.0, 0.0])
    x = x / np.linalg.norm(x)
    m = np.eye(4)
    m[:3, 0], m[:3, 1], m[:3, 2] = x, d, np.cross(x, d)
    return m


def transform_box(m, lo, hi):
    corners = np.array([[x, y, z, 1] for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2])])
    moved = (m @ corners.T).T[:, :3]
    return moved.min(axis=0), moved.max(axis=0)


def frustum_corners(ortho, l, r, t, b, n, f, transform):
    k = 1.0 if ortho else f / n
    points = [(l, n, t), (r, n, t), (l, n, b), (r, n, b),
              (k * l, f, k * t), (k * r, f, k * t), (k * l, f, k * b), (k * r, f, k * b)]
    return [(transform @ np.array([*p, 1.0]))[:3] for p in points]


def clip_box(corners, m):
    out = []
    for p in corners:
        c = m @ np.array([*p, 1.0])
        w = abs(c[3])
        out.append(c[:3] / w if w > 0 else c[:3])
    out = np.array(out)
    lo, hi = out.min(axis=0), out.max(axis=0)
    lo[:2] = np.clip(lo[:2], -1, 1)
    hi[:2] = np.clip(hi[:2], -1, 1)
    return lo, hi


def split_positions(count, far, weight):
    near = 0.01
    weight = min(max(weight, 0.0), 1.0)
    out = [near]
    for i in range(1, count):
        t = i / count
        out.append((1 - weight) * (near + (far - near) * t) + weight * near * (far / near) ** t)
    out.append(far)
    return out


def numbers(values):
    return " ".join("%.9g" % v for v in values)


def bits(hex_text):
    data = bytes.fromhex(hex_text)
    position = [0]

    def read(count):
        value = 0
        for i in range(count):
            b = position[0]
            value |= ((data[b // 8] >> (b % 8)) & 1) << i
            position[0] += 1
        return value

    def f32():
        return struct.unpack("<f", struct.pack("<I", read(32)))[0]

    out = [read(8), f32(), f32(), f32(), read(32), read(32), f32(), f32(), f32(), f32(), f32(), f32(), read(1)]
    out += [f32(), f32(), f32(), f32(), f32(), f32()]
    print(numbers(out))


def matrix(values):
    return np.array([float(v) for v in values]).reshape(4, 4)


def spot(args):
    p, d = np.array(args[0:3]), np.array(args[3:6])
    cone, rng = args[6], args[7]
    light = orient_from_dir(d)
    light[:3, 3] = p
    n, f = 0.01 * rng, rng
    left = -n * np.tan(np.radians(cone) / 2)
    projection = perspective(left, -left, left, -left, n, f)
    print(numbers(light.flatten()))
    print(numbers(projection.flatten()))
    print(numbers((projection @ np.linalg.inv(light)).flatten()))


def pssm(args, quiet=False):
    world = matrix(args[0:16])
    l, r, b, t, n, f, dist = args[16:23]
    count, size, weight = int(args[23]), int(args[24]), args[25]
    d = np.array(args[26:29])
    camera = np.linalg.inv(world)

    lo, hi = transform_box(camera, [-dist] * 3, [dist] * 3)
    centre = (lo + hi) / 2
    orient = orient_from_dir(d)
    # The world box's extents in the light's space, z along the light.
    lo, hi = transform_box(np.linalg.inv(orient @ rotation_x(-np.pi / 2)), lo, hi)
    depth = hi[2] - lo[2]
    light = orient.copy()
    light[:3, 3] = centre + d * (-0.5 * depth - 1)
    radius = max((hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2)
    projection = orthographic(-radius, radius, -radius, radius, 1.0, depth)
    light_view = np.linalg.inv(light)
    light_view_proj = projection @ light_view
    if not quiet:
        print("light " + numbers([*light.flatten(), depth, radius]))
    out = []

    width, height = (2 * size, 2 * size) if count == 4 else (count * size, size)
    grid_x, grid_y = width // count, height
    splits = split_positions(count, dist, weight)
    for i in range(count):
        s_near, s_far = splits[i], splits[i + 1]
        k = s_near / n
        corners = frustum_corners(False, l * k, r * k, t * k, b * k, s_near, s_far, camera)
        box_lo, box_hi = clip_box(corners, light_view_proj)
        s = min(2 / (box_hi[0] - box_lo[0]), 2 / (box_hi[1] - box_lo[1]))
        offset = np.array([-0.5 * s * (box_hi[0] + box_lo[0]), -0.5 * s * (box_hi[1] + box_lo[1])])
        crop = np.diag([s, s, 1.0, 1.0])
        crop[0, 3], crop[1, 3] = offset
        origin = projection @ crop @ light_view @ np.array([0, 0, 0, 1.0])
        texel = np.array([origin[0] * 0.5 * grid_x, origin[1] * 0.5 * grid_y])
        offset += (np.floor(texel + 0.5) - texel) * 2 / np.array([grid_x, grid_y])
        new_far = box_hi[2] * depth + 1
        far_scale = (depth - 1) / (new_far - 1)
        if not quiet:
            print("split %d %s" % (i, numbers([s_near, s_far, s, offset[0], offset[1], far_scale])))
        out.append((s, offset.copy(), new_far))
    return light, radius, out


def pssm_depth(args, lines):
    """The atlas cells of a split map over the triangles, each split's texels as its own view sees them."""
    light, radius, splits = pssm(args, quiet=True)
    size, count = int(args[24]), int(args[23])
    right, forward, up, origin = light[:3, 0], light[:3, 1], light[:3, 2], light[:3, 3]
    tris = [np.array([float(v) for v in line.split()]).reshape(3, 3) for line in lines if line.strip()]
    for s, offset, new_far in splits:
        for row in range(size):
            values = []
            for col in range(size):
                # Whole texel coordinates, as Direct3D 9 samples; then back through the crop and the
                # orthographic projection to a ray along the light.
                ndc = np.array([col / size * 2 - 1, 1 - row / size * 2])
                x, y = (ndc - offset) / s * radius
                start = origin + right * x + up * y
                best = None
                for a, b, c in tris:
                    e1, e2 = b - a, c - a
                    h = np.cross(forward, e2)
                    det = e1 @ h
                    if abs(det) < 1e-12:
                        continue
                    s_ = start - a
                    u = (s_ @ h) / det
                    q = np.cross(s_, e1)
                    v = (forward @ q) / det
                    t = (e2 @ q) / det
                    if u < 0 or v < 0 or u + v > 1 or t < 1 or t > new_far:
                        continue
                    best = t if best is None else min(best, t)
                values.append(1.0 if best is None else best / new_far)
            print(numbers(values))


def view_depth(n, p, right, forward, up, half, near, far, lines):
    tris = [np.array([float(v) for v in line.split()]).reshape(3, 3) for line in lines if line.strip()]
    for row in range(n):
        out = []
        for col in range(n):
            # The device samples as Direct3D 9 does: a texel's centre at its whole coordinates, half a
            # texel up and left of where it lies in clip space.
            x = (col / n * 2 - 1) * half
            y = (1 - row / n * 2) * half
            ray = forward + right * x + up * y
            best = None
            for a, b, c in tris:
                e1, e2 = b - a, c - a
                h = np.cross(ray, e2)
                det = e1 @ h
                if abs(det) < 1e-12:
                    continue
                s_ = p - a
                u = (s_ @ h) / det
                q = np.cross(s_, e1)
                v = (ray @ q) / det
                t = (e2 @ q) / det
                if u < 0 or v < 0 or u + v > 1 or t <= 0:
                    continue
                depth = t  # the ray's forward component is 1
                if depth < near or depth > far:
                    continue
                best = depth if best is None else min(best, depth)
            out.append(1.0 if best is None else best / far)
        print(numbers(out))


def spot_depth(args, lines):
    n = int(args[0])
    p, d = np.array(args[1:4]), np.array(args[4:7])
    cone, rng = args[7], args[8]
    light = orient_from_dir(d)
    view_depth(n, p, light[:3, 0], light[:3, 1], light[:3, 2], np.tan(np.radians(cone) / 2), rng / 100, rng, lines)


def face_depth(args, lines):
    n = int(args[0])
    p, forward, up = np.array(args[1:4]), np.array(args[4:7]), np.array(args[7:10])
    rng = args[10]
    right = np.cross(up, forward)
    right = right / np.linalg.norm(right)
    view_depth(n, p, right, forward, up, 1.0, 0.1, rng, lines)


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "bits":
        bits(args[0])
    elif command == "splits":
        print(numbers(split_positions(int(args[0]), float(args[1]), float(args[2]))))
    elif command == "aabb":
        values = [float(v) for v in args]
        corners = frustum_corners(values[0] != 0, *values[1:7], matrix(values[7:23]))
        lo, hi = clip_box(corners, matrix(values[23:39]))
        print(numbers([*lo, *hi]))
    elif command == "spot":
        spot([float(v) for v in args])
    elif command == "spotdepth":
        spot_depth([float(v) for v in args], sys.stdin.read().splitlines())
    elif command == "facedepth":
        face_depth([float(v) for v in args], sys.stdin.read().splitlines())
    elif command == "pssm":
        pssm([float(v) for v in args])
    elif command == "pssmdepth":
        pssm_depth([float(v) for v in args], sys.stdin.read().splitlines())
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
