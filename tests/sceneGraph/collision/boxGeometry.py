"""Placed boxes for the collision reference scripts: corners, edges, faces, overlap and the distance
between two separated boxes, with numpy.

A box is its half sizes and a 4x4 matrix (p' = M p, rotation and translation) placing its centre.
"""
import itertools

import numpy as np


def corners(half, m):
    """The eight corners in world space; corner k has +half on x for bit 0 of k, y for bit 1, z for bit 2."""
    local = np.array([[sx * half[0], sy * half[1], sz * half[2]]
                      for sz in (-1, 1) for sy in (-1, 1) for sx in (-1, 1)])
    return local @ m[:3, :3].T + m[:3, 3]


def edges(half, m):
    """The twelve edges as pairs of corners (corners of an edge differ in one sign)."""
    c = corners(half, m)
    return [(c[i], c[j]) for i, j in itertools.combinations(range(8), 2) if bin(i ^ j).count("1") == 1]


def faces(half, m):
    """The six faces: (outward unit normal, centre, the two in-plane axes with their half lengths)."""
    out = []
    for axis in range(3):
        for sign in (-1, 1):
            n = sign * m[:3, axis]
            others = [(m[:3, k], half[k]) for k in range(3) if k != axis]
            out.append((n, m[:3, 3] + n * half[axis], others))
    return out


def overlap(ha, ma, hb, mb):
    """Whether the boxes overlap, by the fifteen separating axes of two boxes."""
    axes = [ma[:3, i] for i in range(3)] + [mb[:3, i] for i in range(3)]
    axes += [np.cross(ma[:3, i], mb[:3, j]) for i in range(3) for j in range(3)]
    ca, cb = corners(ha, ma), corners(hb, mb)
    for axis in axes:
        if np.linalg.norm(axis) < 1e-9:
            continue
        pa, pb = ca @ axis, cb @ axis
        if pa.max() < pb.min() or pb.max() < pa.min():
            return False
    return True


def points_to_box(points, half, m):
    local = (points - m[:3, 3]) @ m[:3, :3]
    return np.linalg.norm(local - np.clip(local, -half, half), axis=1)


def segment_distances(p0, p1, q0, q1):
    """Distances between the segments p0[i]-p1[i] and q0[i]-q1[i], all pairs at once."""
    d1, d2, r = p1 - p0, q1 - q0, p0 - q0

    def dot(x, y):
        return np.einsum("ij,ij->i", x, y)

    a, e, f, c, b = dot(d1, d1), dot(d2, d2), dot(d2, r), dot(d1, r), dot(d1, d2)
    denom = a * e - b * b
    safe = np.where(denom > 1e-12, denom, 1.0)
    s = np.where(denom > 1e-12, np.clip((b * f - c * e) / safe, 0, 1), 0.0)
    t = (b * s + f) / e
    s = np.where(t < 0, np.clip(-c / a, 0, 1), np.where(t > 1, np.clip((b - c) / a, 0, 1), s))
    t = np.clip(t, 0, 1)
    return np.linalg.norm((p0 + d1 * s[:, None]) - (q0 + d2 * t[:, None]), axis=1)


def brute_distance(ha, ma, hb, mb):
    """The distance of two separated boxes: the least of each corner of one clamped into the other (in
    that box's own frame) and of every edge of one against every edge of the other. Boxes that overlap
    need not give 0; ask overlap first."""
    best = min(points_to_box(corners(ha, ma), hb, mb).min(), points_to_box(corners(hb, mb), ha, ma).min())
    ea, eb = np.array(edges(ha, ma)), np.array(edges(hb, mb))
    pa = np.repeat(ea, len(eb), axis=0)
    pb = np.tile(eb, (len(ea), 1, 1))
    return min(best, segment_distances(pa[:, 0], pa[:, 1], pb[:, 0], pb[:, 1]).min())
