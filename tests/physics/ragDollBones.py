#!/usr/bin/env python3
"""How a rag doll's bone is made, from the steps of its construction, for one bone a line.

Input: the node's object-space transform (16 row-major floats), the offset rotation (the 3x3 of the
standard or manual Euler angles, 9 floats), the bone offset (3), the bone size (3), the shape type, whether
the bone has a parent (0/1), whether rotations are manual (0/1), and the object's transform (16).
Output: the offset matrix (16), the body's size (3), the joint point (3), and the body's world transform
(16), as %.6f values.
"""
import sys

import numpy as np


def main():
    for line in sys.stdin:
        v = [float(w) for w in line.split()]
        if len(v) != 16 + 9 + 3 + 3 + 3 + 16:
            continue
        node = np.array(v[0:16]).reshape(4, 4)
        rotation = np.array(v[16:25]).reshape(3, 3)
        bone_offset = np.array(v[25:28])
        size = np.array(v[28:31])
        shape, has_parent, manual = int(v[31]), int(v[32]), int(v[33])
        obj = np.array(v[34:50]).reshape(4, 4)

        offset = np.eye(4)
        offset[:3, :3] = rotation
        offset[:3, 3] = bone_offset
        joint = (node @ offset)[:3, 3]
        if has_parent:
            half = size[0] + size[1] / 2 if shape == 2 else size[0] / 2
            direction = np.array([0.0, 0.0, 1.0]) if manual else np.array([1.0, 0.0, 0.0])
            if manual:
                offset[:3, :3] = np.eye(3)
            offset[:3, 3] += direction * half
        body_size = np.array([2 * size[0], 2 * size[0] + size[1], 2 * size[0] + size[1]]) if shape == 2 else size
        world = obj @ node @ offset
        out = list(offset.flatten()) + list(body_size) + list(joint) + list(world.flatten())
        print(" ".join("%.6f" % x for x in out))


if __name__ == "__main__":
    main()
