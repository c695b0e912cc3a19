#!/usr/bin/python3
"""Reference answers for the reflection tests, worked out with numpy from geometry alone.

  reflectionReference.py            the geometry cases, one "kind | inputs | outputs" line each:
      reflect | plane(4) camera(16) | mirrored camera(16)
          the camera (camera to world) mirrored by the Householder matrix I - 2 n n^T of the plane
      oblique | view(16) plane(4) projection(16) | projection(16)
          the projection whose near plane is the world plane seen through view (Lengyel's oblique clip):
          the depth row becomes the view-space plane, scaled so that the far corner of the clip volume on
          the plane's side keeps depth 1
      projection | fov(radians) aspect near far | projection(16)
          the device projection of that perspective frustum
      cube | face position(3) | camera(16)
          the camera of a cube face: right = up x forward, the face's forward and up as its columns
  reflectionReference.py mirror SIZE CAMZ QUAD...
      the reflection texture (SIZE x SIZE, rows from the top, one hex RGBA line) of a camera at (0, 0, CAMZ)
      looking along +y (90 degrees) in the mirror z = 0, cleared to blue: each QUAD is "Y X0 X1 Z0 Z1 R G B",
      a rectangle facing the camera at distance Y, nearer ones drawn over farther ones; what lies below the
      mirror is not drawn. A pixel is covered when its centre lies inside the rectangle's image.
  reflectionReference.py bits HEX
      reads a reflector datablock from the bit stream whose bytes are HEX (bit b is bit b mod 8 of byte
      b / 8): texSize, nearDist, farDist, objectTypeMask, detailAdjust, priority, maxRateMs (32 bits each,
      the integers signed), then the occlusion flag; one line
  reflectionReference.py pack TEXSIZE NEAR FAR MASK DETAIL PRIORITY RATE FLAG
      the same form written for those values, as hex

Matrices are engine matrices (column vectors), row-major. The device projection is the standard
left-handed perspective with depth 0..1 applied after the engine's z-up view rotation (y forward, z up
becomes z forward, y up).
"""
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from bitWriter import BitWriter  # noqa: E402
from referenceOutput import emit, f32, rotation  # noqa: E402


def camera(axis, angle, position):
    m = np.eye(4)
    m[:3, :3] = rotation(axis, angle)
    m[:3, 3] = position
    return f32(m)


def mirror(plane, cam):
    n = np.asarray(plane[:3], dtype=np.float64)
    d = plane[3]
    householder = np.eye(3) - 2.0 * np.outer(n, n)
    out = np.eye(4)
    out[:3, :3] = householder @ cam[:3, :3]
    p = cam[:3, 3]
    out[:3, 3] = p - 2.0 * (n @ p + d) * n
    return out


def device_projection(fov, aspect, near, far):
    """Engine camera space (x right, y forward, z up) to clip space, depth 0..1."""
    w = 1.0 / np.tan(fov / 2.0)
    h = w * aspect
    standard = np.array([[w, 0, 0, 0], [0, h, 0, 0], [0, 0, far / (far - near), -near * far / (far - near)],
                         [0, 0, 1, 0]])
    z_up = np.array([[1, 0, 0, 0], [0, 0, 1, 0], [0, 1, 0, 0], [0, 0, 0, 1]], dtype=np.float64)
    return f32(standard @ z_up)


def oblique(view, plane, projection):
    plane = np.asarray(plane, dtype=np.float64)
    in_view = np.linalg.inv(view).T @ plane
    in_clip = np.linalg.inv(projection).T @ in_view
    corner = np.linalg.inv(projection) @ np.array([np.sign(in_clip[0]), np.sign(in_clip[1]), 1.0, 1.0])
    out = projection.copy()
    out[2] = in_view / (in_view @ corner)
    return out


def geometry():
    planes = [
        [0, 0, 1, 0],
        [0, 0, 1, -5],
        [0, 0, 1, 3],
        list(np.array([0.3, -0.2, 0.9]) / np.linalg.norm([0.3, -0.2, 0.9])) + [-1.5],
        [1, 0, 0, 2],
    ]
    cameras = [
        camera([1, 0, 0], -0.3, [0, -10, 8]),
        camera([0, 0, 1], 0.7, [3, 2, 12]),
        camera([1, 1, 0], -0.45, [-4, -6, 6.5]),
    ]
    for plane in planes:
        plane = list(f32(plane))
        for cam in cameras:
            emit("reflect", np.concatenate([plane, cam.ravel()]), mirror(plane, cam))

    frusta = [(np.pi / 2, 4.0 / 3.0, 0.1, 500.0), (1.0, 1.0, 0.5, 100.0)]
    projections = [device_projection(*frustum) for frustum in frusta]
    for frustum, projection in zip(frusta, projections):
        emit("projection", frustum, projection)
    for plane in planes[:4]:
        plane = list(f32(plane))
        for cam in cameras:
            if np.dot(plane[:3], cam[:3, 3]) + plane[3] <= 0.5:
                continue  # reflections are drawn for cameras in front of their mirror
            view = f32(np.linalg.inv(mirror(plane, cam)))
            for projection in projections:
                emit("oblique", np.concatenate([view.ravel(), plane, projection.ravel()]),
                     oblique(view, plane, projection))

    faces = [([1, 0, 0], [0, 1, 0]), ([-1, 0, 0], [0, 1, 0]), ([0, 1, 0], [0, 0, -1]), ([0, -1, 0], [0, 0, 1]),
             ([0, 0, 1], [0, 1, 0]), ([0, 0, -1], [0, 1, 0])]
    position = np.array([2.0, -3.0, 4.5])
    for index, (forward, up) in enumerate(faces):
        forward = np.array(forward, dtype=np.float64)
        up = np.array(up, dtype=np.float64)
        right = np.cross(up, forward)
        right /= np.linalg.norm(right)
        m = np.eye(4)
        m[:3, 0], m[:3, 1], m[:3, 2], m[:3, 3] = right, forward, up, position
        emit("cube", np.concatenate([[index], position]), m)


def read_bits(hex_text):
    data = bytes.fromhex(hex_text)
    position = [0]

    def read(count):
        value = 0
        for i in range(count):
            b = position[0]
            value |= ((data[b // 8] >> (b % 8)) & 1) << i
            position[0] += 1
        return value

    def s32():
        return struct.unpack("<i", struct.pack("<I", read(32)))[0]

    def flt():
        return struct.unpack("<f", struct.pack("<I", read(32)))[0]

    values = [s32(), flt(), flt(), s32(), flt(), flt(), s32(), read(1)]
    print(" ".join("%.9g" % v for v in values))


def pack(args):
    writer = BitWriter()
    texSize, near, far, mask, detail, priority, rate, flag = args
    writer.write(struct.unpack("<I", struct.pack("<i", int(texSize)))[0], 32)
    for value in (near, far):
        writer.write(struct.unpack("<I", struct.pack("<f", float(value)))[0], 32)
    writer.write(struct.unpack("<I", struct.pack("<i", int(mask)))[0], 32)
    for value in (detail, priority):
        writer.write(struct.unpack("<I", struct.pack("<f", float(value)))[0], 32)
    writer.write(struct.unpack("<I", struct.pack("<i", int(rate)))[0], 32)
    writer.write(int(flag), 1)
    print(writer.data().hex())


def mirror_image(args):
    size, cam_z = int(args[0]), float(args[1])
    quads = [[float(v) for v in args[i:i + 8]] for i in range(2, len(args), 8)]
    image = np.zeros((size, size, 4), dtype=np.uint8)
    image[:, :] = (0, 0, 255, 255)
    # The camera mirrored in z = 0 stands at -CAMZ with its up axis turned to -z.
    eye = np.array([0.0, 0.0, -cam_z])
    right, forward, up = np.array([1.0, 0, 0]), np.array([0, 1.0, 0]), np.array([0, 0, -1.0])
    for y, x0, x1, z0, z1, r, g, b in sorted(quads, key=lambda q: -q[0]):
        if max(z0, z1) <= 0:
            continue  # behind the mirror: the near plane lies on the mirror
        corners = np.array([[x, y, z] for x in (x0, x1) for z in (max(z0, 0.0), z1)])
        rel = corners - eye
        ndc_x = (rel @ right) / (rel @ forward)
        ndc_y = (rel @ up) / (rel @ forward)
        cols = (ndc_x + 1) / 2 * size
        rows = (1 - ndc_y) / 2 * size
        for row in range(size):
            for col in range(size):
                if cols.min() < col + 0.5 < cols.max() and rows.min() < row + 0.5 < rows.max():
                    image[row, col] = (r, g, b, 255)
    print(image.tobytes().hex())


def main():
    if len(sys.argv) == 1:
        geometry()
    elif sys.argv[1] == "bits":
        read_bits(sys.argv[2])
    elif sys.argv[1] == "mirror":
        mirror_image(sys.argv[2:])
    elif sys.argv[1] == "pack":
        pack(sys.argv[2:])
    else:
        sys.exit("unknown request " + sys.argv[1])


if __name__ == "__main__":
    main()
