#!/usr/bin/python3
"""The expected image of a scene frame, computed with numpy from the camera and object data alone.

Camera space is x right, y forward, z up; the camera sits at a position with no rotation. Projection is
a right-handed off-centre perspective with depth 0 at the near plane and 1 at the far plane; the viewport
is the whole target, and pixel centres lie on whole screen coordinates with the first row on top.

Reads a scene from standard input, one command a line:
    size W H
    camera x y z
    frustum left right bottom top near far        (extents on the near plane)
    clear r g b a
    ridge y0 y1 height             terrain height: height for y0 < y < y1, 0 elsewhere
    box NAME x0 y0 z0 x1 y1 z1 then six colours r g b a for the faces -x +x -y +y -z +z (drawn both sides)
    quad NAME r g b a then four corners x y z; triangles (0 1 2) and (0 2 3), drawn only when clockwise
                                   on screen (counter-clockwise faces are culled)
    mirror a b c d                 the view also shows every object reflected in the plane a x + b y + c z
                                   + d = 0 (unit normal), as seen in a mirror as large as the view
Objects whose every line of sight from the camera runs under the terrain are hidden and not drawn.

Prints "frame <hex>" (B, G, R, A bytes per pixel, rows top first), "unsure N": the pixels whose colour
changes within 1/8 pixel of their centre (a scene built for the test keeps this 0), "unsuremask" with a
1 for each such pixel and a 0 for the others, and "hidden NAME" for each object the terrain hides.
"""
import sys

import numpy as np

NUDGE = 1.0 / 8.0
OFFSETS = [(0.0, 0.0), (NUDGE, 0.0), (-NUDGE, 0.0), (0.0, NUDGE), (0.0, -NUDGE)]


def box_triangles(lo, hi, colours):
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    faces = [
        [(x0, y0, z0), (x0, y1, z0), (x0, y1, z1), (x0, y0, z1)],
        [(x1, y0, z0), (x1, y0, z1), (x1, y1, z1), (x1, y1, z0)],
        [(x0, y0, z0), (x0, y0, z1), (x1, y0, z1), (x1, y0, z0)],
        [(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)],
        [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)],
        [(x0, y0, z1), (x0, y1, z1), (x1, y1, z1), (x1, y0, z1)],
    ]
    tris = []
    for face, colour in zip(faces, colours):
        tris.append((np.array([face[0], face[1], face[2]], float), colour, False))
        tris.append((np.array([face[0], face[2], face[3]], float), colour, False))
    return tris


def terrain_height(ridges, x, y):
    h = np.zeros_like(y)
    for y0, y1, height in ridges:
        h = np.where((y > y0) & (y < y1), height, h)
    return h


def hidden_by_terrain(ridges, camera, lo, hi):
    """True when every sampled point of the box is out of sight: its segment from the camera dips under
    the terrain somewhere."""
    if not ridges:
        return False
    axes = [np.linspace(lo[k], hi[k], 7) for k in range(3)]
    points = np.stack(np.meshgrid(*axes, indexing="ij"), axis=-1).reshape(-1, 3)
    t = np.linspace(0.0, 1.0, 2001)[1:-1]
    seg = camera[None, None, :] + (points[:, None, :] - camera[None, None, :]) * t[None, :, None]
    under = seg[..., 2] < terrain_height(ridges, seg[..., 0], seg[..., 1])
    return bool(np.all(np.any(under, axis=1)))


def main():
    width = height = 0
    camera = np.zeros(3)
    left = right = bottom = top = near = far = 0.0
    clear = (0, 0, 0, 0)
    ridges = []
    objects = []  # (name, kind, triangles, lo, hi)
    mirrors = []
    for line in sys.stdin:
        w = line.split()
        if not w:
            continue
        cmd, a = w[0], w[1:]
        if cmd == "size":
            width, height = int(a[0]), int(a[1])
        elif cmd == "camera":
            camera = np.array([float(v) for v in a])
        elif cmd == "frustum":
            left, right, bottom, top, near, far = [float(v) for v in a]
        elif cmd == "clear":
            clear = tuple(int(v) for v in a)
        elif cmd == "mirror":
            mirrors.append(np.array([float(v) for v in a]))
        elif cmd == "ridge":
            ridges.append(tuple(float(v) for v in a))
        elif cmd == "box":
            lo = np.array([float(v) for v in a[1:4]])
            hi = np.array([float(v) for v in a[4:7]])
            cols = [tuple(int(v) for v in a[7 + 4 * i:11 + 4 * i]) for i in range(6)]
            objects.append((a[0], box_triangles(lo, hi, cols), lo, hi))
        elif cmd == "quad":
            colour = tuple(int(v) for v in a[1:5])
            c = np.array([float(v) for v in a[5:17]]).reshape(4, 3)
            tris = [(c[[0, 1, 2]], colour, True), (c[[0, 2, 3]], colour, True)]
            objects.append((a[0], tris, c.min(axis=0), c.max(axis=0)))

    def to_screen(p):
        # Camera space, then the near-plane extents onto -1..1, then the viewport.
        v = p - camera
        forward = v[:, 1]
        xn = (2.0 * near * v[:, 0] / forward - (left + right)) / (right - left)
        yn = (2.0 * near * v[:, 2] / forward - (top + bottom)) / (top - bottom)
        depth = far * (forward - near) / ((far - near) * forward)
        return (xn + 1.0) * 0.5 * width, (1.0 - yn) * 0.5 * height, depth

    py, px = np.mgrid[0:height, 0:width].astype(float)
    images = []
    hidden = [o[0] for o in objects if hidden_by_terrain(ridges, camera, o[2], o[3])]
    drawn = [o for o in objects if o[0] not in hidden]
    for plane in mirrors:
        n, d = plane[:3], plane[3]
        reflected = []
        for name, tris, lo, hi in drawn:
            # A reflection turns the winding around: such triangles are not culled.
            mirrored = [(c - 2.0 * (c @ n + d)[:, None] * n[None, :], rgba, False) for c, rgba, _ in tris]
            reflected.append((name + "@mirror", mirrored, lo, hi))
        drawn = drawn + reflected
    for ox, oy in OFFSETS:
        sx, sy = px + ox, py + oy
        colour = np.empty((height, width, 4))
        colour[:] = clear
        depth = np.ones((height, width))
        for _, tris, _, _ in drawn:
            for corners, rgba, cull in tris:
                X, Y, Z = to_screen(corners)
                area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0])
                if area == 0 or (cull and area < 0):
                    continue
                w0 = ((X[2] - X[1]) * (sy - Y[1]) - (Y[2] - Y[1]) * (sx - X[1])) / area
                w1 = ((X[0] - X[2]) * (sy - Y[2]) - (Y[0] - Y[2]) * (sx - X[2])) / area
                w2 = 1.0 - w0 - w1
                z = w0 * Z[0] + w1 * Z[1] + w2 * Z[2]
                inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0) & (z >= 0) & (z <= 1) & (z <= depth)
                depth = np.where(inside, z, depth)
                colour[inside] = rgba
        images.append(colour)

    unsure = np.zeros((height, width), bool)
    for other in images[1:]:
        unsure |= np.any(other != images[0], axis=-1)
    rgba = images[0].astype(np.uint8)
    print("frame " + rgba[..., [2, 1, 0, 3]].tobytes().hex())
    print("unsure %d" % int(unsure.sum()))
    print("unsuremask " + "".join("1" if u else "0" for u in unsure.reshape(-1)))
    for name in hidden:
        print("hidden " + name)


if __name__ == "__main__":
    main()
