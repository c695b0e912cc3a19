#!/usr/bin/python3
"""Node transforms of shapeFiles.py's "edit" shape, computed with numpy from its default transforms.

  nodeTransformReference.py local PARENT PX PY PZ AX AY AZ ANGLE
      the transform relative to node PARENT (-1: none) that puts a node at the given shape-space transform
      (a position and a rotation of ANGLE radians about the axis as given, unnormalised): inverse(world of
      PARENT) x given; prints the 3x3 rotation (row major, the engine's convention) and the translation
  nodeTransformReference.py world NODE
      the node's default transform in shape space, the same way
"""
import sys

import numpy as np

import shapeFiles
from sequenceEditReference import quat_matrix


def local_of(shape, node):
    m = np.identity(4)
    m[:3, :3] = quat_matrix([c / 32767.0 for c in shape["defaultRotations"][node]])
    m[:3, 3] = shape["defaultTranslations"][node]
    return m


def world_of(shape, node):
    m = np.identity(4)
    while node >= 0:
        m = local_of(shape, node) @ m
        node = shape["nodes"][node][1]
    return m


def show(m):
    print(" ".join("%.9g" % v for v in list(m[:3, :3].flatten()) + list(m[:3, 3])))


def main():
    shape = shapeFiles.edit_shape(26)
    if sys.argv[1] == "local":
        parent = int(sys.argv[2])
        p = [float(v) for v in sys.argv[3:6]]
        axis = np.array([float(v) for v in sys.argv[6:9]])
        angle = float(sys.argv[9])
        q = list(axis * np.sin(angle / 2)) + [np.cos(angle / 2)]
        given = np.identity(4)
        given[:3, :3] = quat_matrix(q)
        given[:3, 3] = p
        show(given if parent < 0 else np.linalg.inv(world_of(shape, parent)) @ given)
    elif sys.argv[1] == "world":
        show(world_of(shape, int(sys.argv[2])))
    else:
        raise SystemExit("unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()
