#!/usr/bin/python3
"""The shape loader's rules, written independently of the engine.

  loaderReference.py                 prints reference cases, "kind | inputs | expected" a line:
                                     "local": a root and a child node's world transforms at time 0 and at a
                                     time t, and the shape offset -> the root's and the child's local
                                     transforms at t (row-major 4x4, column vectors)
                                     "walk": per keyframe of a 1 s sequence sampled at 30 a second (times
                                     summed in single precision from the start), the time -> the rotation
                                     (3x3, row-major) and translation of a root turning by 2t radians about
                                     (0.3, 0.5, 0.8) while moving to (t, 2t^2, 0.5), relative to time 0.25
                                     when blended ("walkBlend")
  loaderReference.py align           reads {"details": [[size, subshape], ...], "objects": [[size, ...], ...]}
                                     (one subshape, details in detail order, each object's mesh sizes in
                                     slot order) and prints {"objects": [[size or null, ...], ...],
                                     "objectDetails": [...]}: the slots after detail alignment and each
                                     detail's slot (null for a billboard detail, which keeps its own)
  loaderReference.py slots           reads a shape file (shapeFiles.py's reader) from standard input and
                                     prints {"objects": [[name, node, [slot, ...]], ...], "details":
                                     [[name, size, subshape, objectDetail], ...]}, each slot null or the x of
                                     its mesh's first position (the test scene's marker)
  loaderReference.py check-align     reads a shape file from standard input whose filled slots carry their
                                     mesh's detail size as that marker, runs the alignment on its details and
                                     the filled slots of each object, and prints "same" when the file's slots
                                     and detail slot numbers are what it gives, else the differences

Local transforms: each world transform loses the scale its node has at time 0 (a zero-length axis keeps a
zero reciprocal) and every axis then of zero length is rebuilt as the unit axis that completes a right-handed
frame, so that a flattened parent still places its children; a root gets the shape offset added, a child
is its parent's inverse times itself.
"""
import json
import os
import struct
import sys

import numpy as np

rng = np.random.default_rng(92)


def emit(kind, inputs, expected):
    text = lambda vs: " ".join(repr(float(v)) for v in vs)
    print("%s | %s | %s" % (kind, text(inputs), text(expected)))


def rotation(axis, angle):
    axis = np.asarray(axis, dtype=np.float64)
    x, y, z = axis / np.linalg.norm(axis)
    c, s = np.cos(angle), np.sin(angle)
    return np.array([[c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s],
                     [y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s],
                     [z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)]])


def world(scale):
    m = np.eye(4)
    m[:3, :3] = rotation(rng.normal(size=3), rng.uniform(-3, 3)) @ np.diag(scale)
    m[:3, 3] = rng.uniform(-5, 5, 3)
    return m.astype(np.float32).astype(np.float64)


def complete_axes(m):
    axes = [m[:3, a].copy() for a in range(3)]
    zero = [float(a @ a) < 1e-12 for a in axes]
    if sum(zero) == 3:
        axes = [np.array([1.0, 0, 0]), np.array([0, 1.0, 0]), np.array([0, 0, 1.0])]
    elif sum(zero) == 1:
        lost = zero.index(True)
        c = np.cross(axes[(lost + 1) % 3], axes[(lost + 2) % 3])
        axes[lost] = c / np.linalg.norm(c)
    elif sum(zero) == 2:
        kept = zero.index(False)
        along = axes[kept] / np.linalg.norm(axes[kept])
        e = np.zeros(3)
        e[int(np.argmin(np.abs(along)))] = 1.0
        nxt = np.cross(along, e)
        nxt /= np.linalg.norm(nxt)
        axes[(kept + 1) % 3] = nxt
        axes[(kept + 2) % 3] = np.cross(along, nxt)
    for a in range(3):
        m[:3, a] = axes[a]
    return m


def unscaled(at_t, at_0):
    lengths = np.linalg.norm(at_0[:3, :3], axis=0)
    reciprocal = np.array([1.0 / v if v != 0 else 0.0 for v in lengths])
    m = at_t.copy()
    m[:, :3] *= reciprocal
    return complete_axes(m)


def local_cases():
    scales = [(1, 1, 1), (2, 2, 2), (1, 3, 0.5), (2, 0, 3), (0, 0, 2), (0, 0, 0)]
    for parent_scale in scales:
        for child_scale in scales[:4]:
            for _ in range(3):
                p0, c0 = world(parent_scale), world(child_scale)
                # At t the nodes move and scale a little; a flattened axis stays flattened.
                pt = world(np.array(parent_scale) * 1.5)
                ct = world(np.array(child_scale) * 0.75)
                offset = rng.uniform(-2, 2, 3).astype(np.float32).astype(np.float64)
                root = unscaled(pt, p0)
                root[:3, 3] += offset
                parent = unscaled(pt, p0)
                child = np.linalg.inv(parent) @ unscaled(ct, c0)
                emit("local", list(p0.ravel()) + list(pt.ravel()) + list(c0.ravel()) + list(ct.ravel()) +
                     list(offset), list(root.ravel()) + list(child.ravel()))


def walk_matrix(t):
    m = np.eye(4)
    m[:3, :3] = rotation([0.3, 0.5, 0.8], 2 * t)
    m[:3, 3] = [t, 2 * t * t, 0.5]
    return m


def walk_cases():
    f32 = np.float32
    count = int(f32(1.0) * f32(30) + f32(0.5))
    interval = f32(1.0) / f32(count)
    reference = np.linalg.inv(walk_matrix(0.25))
    t = f32(0.0)
    for _ in range(count):
        m = walk_matrix(float(t))
        emit("walk", [t], list(m[:3, :3].ravel()) + list(m[:3, 3]))
        b = reference @ m
        emit("walkBlend", [t], list(b[:3, :3].ravel()) + list(b[:3, 3]))
        t = f32(t + interval)


def align(scene):
    """Each object ends with one slot per detail of its subshape, null where it has no mesh that large."""
    details = scene["details"]
    objects = [list(o) for o in scene["objects"]]
    for j, (size, _) in enumerate(details):
        for slots in objects:
            if not slots:
                continue
            mesh = slots[min(j, len(slots) - 1)]
            if mesh is not None and size > mesh:
                slots.insert(j, None)
    return {"objects": objects, "objectDetails": [j if subshape >= 0 else None for j, (_, subshape) in enumerate(details)]}


def slots(data):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    from shapeFiles import read_shape

    shape = read_shape(data)
    flt = lambda b: struct.unpack("<f", struct.pack("<I", b))[0]
    names = shape["names"]
    objects = []
    for name, count, first, node, _, _ in shape["objects"]:
        meshes = shape["meshes"][first:first + count]
        objects.append([names[name], node, [None if m is None else flt(m["positions"][0][0]) for m in meshes]])
    details = [[names[d[0]], flt(d[3]), d[1], d[2]] for d in shape["details"]]
    return {"objects": objects, "details": details}


def check_align(data):
    found = slots(data)
    details = [[size, subshape] for _, size, subshape, _ in found["details"]]
    objects = [[size for size in object_slots if size is not None] for _, _, object_slots in found["objects"]]
    model = align({"details": details, "objects": objects})
    problems = []
    for (name, _, actual), expected in zip(found["objects"], model["objects"]):
        if actual != expected:
            problems.append("object %s: slots %s, expected %s" % (name, actual, expected))
    for (name, _, _, actual), expected in zip(found["details"], model["objectDetails"]):
        if expected is not None and actual != expected:
            problems.append("detail %s: slot %d, expected %d" % (name, actual, expected))
    return "\n".join(problems) or "same"


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "align":
        print(json.dumps(align(json.load(sys.stdin))))
    elif len(sys.argv) > 1 and sys.argv[1] == "slots":
        print(json.dumps(slots(sys.stdin.buffer.read())))
    elif len(sys.argv) > 1 and sys.argv[1] == "check-align":
        print(check_align(sys.stdin.buffer.read()))
    else:
        local_cases()
        walk_cases()
