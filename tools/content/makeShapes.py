#!/usr/bin/python3
"""Writes the mission's shapes (".dts") from boxes: a crate, the player's character with its eye, hit boxes
and the sequences a character plays, the gun it holds, the gun's shell and a health kit. The shape file
writer is the one the shape tests read their fixtures with.

  makeShapes.py OUTDIR
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "ts"))
from shapeFiles import CURRENT, box_shape, write_shape  # noqa: E402


def box_triangles(lo, hi):
    """The twelve triangles of a box, for hit-box meshes. Each runs clockwise seen from outside, as the
    engine's faces do: the planes it takes from them face out, so a ray from outside meets the box."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    c = [[x, y, z] for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for a, b, d, e in faces:
        tris.append(c[a] + c[b] + c[d])
        tris.append(c[a] + c[d] + c[e])
    return tris


def visible_box(box, material):
    """A shape of one box seen at any size, with the same box for collision."""
    return {"details": [{"name": "detail2", "box": box, "size": 2}, {"name": "Collision-1", "box": box}],
            "material": material}


# The feet of a stride: trigger 1 (left) half way round, trigger 2 (right) at its end; the character's
# footstep sounds follow them.
FOOTFALLS = [[0x80000001, 0.25], [0x80000002, 0.75]]

CHARACTER_SEQUENCES = [
    {"name": "root"}, {"name": "run", "cyclic": True, "ground": [[0, 4, 0]], "triggers": FOOTFALLS},
    {"name": "back", "cyclic": True, "ground": [[0, -3, 0]], "triggers": FOOTFALLS},
    {"name": "side", "cyclic": True, "ground": [[3, 0, 0]], "triggers": FOOTFALLS},
    {"name": "fall"}, {"name": "land"}, {"name": "jump"}, {"name": "standjump"}, {"name": "look"}, {"name": "head"},
    {"name": "death1"},
]

SHAPES = {
    "crate.dts": visible_box([-1, -1, 0, 1, 1, 2], "crate.png"),
    "character.dts": {
        "details": [{"name": "detail2", "box": [-0.4, -0.3, 0, 0.4, 0.3, 2.0], "size": 2},
                    {"name": "Collision-1", "box": [-0.4, -0.3, 0, 0.4, 0.3, 2.0]}],
        "nodes": [{"name": "eye", "at": [0, 0.1, 1.8]}, {"name": "cam", "at": [0, -3, 2.5]},
                  {"name": "mount0", "at": [0.35, 0.4, 1.3]}],
        # Hit boxes from the feet to the top of the head: a shell anywhere on the body hits it.
        "meshObjects": [{"name": "HB_Head", "triangles": box_triangles([-0.2, -0.2, 1.6], [0.2, 0.2, 2.0])},
                        {"name": "HB_TorsoA", "triangles": box_triangles([-0.4, -0.3, 0.9], [0.4, 0.3, 1.6])},
                        {"name": "HB_Pelvis", "triangles": box_triangles([-0.4, -0.3, 0.5], [0.4, 0.3, 0.9])},
                        {"name": "HB_Lthigh", "triangles": box_triangles([-0.4, -0.3, 0.0], [0.0, 0.3, 0.5])},
                        {"name": "HB_Rthigh", "triangles": box_triangles([0.0, -0.3, 0.0], [0.4, 0.3, 0.5])}],
        "sequences": CHARACTER_SEQUENCES,
        "material": "metal.png",
    },
    "gun.dts": {
        "details": [{"name": "detail2", "box": [-0.05, -0.1, -0.05, 0.05, 0.6, 0.08], "size": 2}],
        "nodes": [{"name": "muzzlePoint", "at": [0, 0.6, 0]}, {"name": "mountPoint", "at": [0, 0, 0]}],
        "material": "metal.png",
    },
    "shell.dts": visible_box([-0.08, -0.2, -0.08, 0.08, 0.2, 0.08], "metal.png"),
    "healthKit.dts": visible_box([-0.3, -0.3, 0, 0.3, 0.3, 0.4], "crate.png"),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, description in SHAPES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(write_shape(box_shape(json.loads(json.dumps(description))), CURRENT))


if __name__ == "__main__":
    main()
