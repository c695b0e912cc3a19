#!/usr/bin/python3
"""Reference of a character's eye and aim, with numpy matrices in the engine's layout (row-major, the
translation in the last column, points as columns). Each input line is a JSON request; each answer is one
line of numbers.

{"kind": "eye", "T": <16>, "head": [pitch, headYaw], "eye": [x, y, z], "scale": [x, y, z]}
    -> the eye transform's 12 numbers (rows of the 3 x 4 part)
{"kind": "muzzle", "T": <16>, "pitch": p, "offset": [..], "muzzle": [..], "retract": [..], "script": bool,
 "enabled": bool, "wallY": y or null}
    -> the muzzle transform: the image mounted at T x offset, its muzzle and retraction nodes; a wall
       face on the plane y = wallY between the image and the retraction point stops the muzzle there;
       unless a script action plays, the body's transform turned by the pitch aims it
{"kind": "pullback", "T": <16>, "offset": [..], "muzzle": [..], "retract": [..], "wallY": y or null}
    -> the share of the retraction-to-muzzle segment beyond the wall face (0 without a hit)
{"kind": "firstPerson", "E": <16>, "eyeOffset": [..], "muzzle": [..], "fraction": f}
    -> the first-person image transform: the render eye times the eye offset, moved along the image's
       muzzle node (in that frame) by the pull-back fraction
"""
import json
import sys

import numpy as np


def matrix(values):
    return np.array(values, dtype=np.float64).reshape(4, 4)


def translation(p):
    m = np.eye(4)
    m[0:3, 3] = p
    return m


def rot_x(a):
    m = np.eye(4)
    s, c = np.sin(a), np.cos(a)
    m[1, 1], m[1, 2], m[2, 1], m[2, 2] = c, s, -s, c
    return m


def rot_z(a):
    m = np.eye(4)
    s, c = np.sin(a), np.cos(a)
    m[0, 0], m[0, 1], m[1, 0], m[1, 1] = c, s, -s, c
    return m


def out(m):
    return " ".join("%.7g" % v for v in m[0:3, :].reshape(-1))


def wall_crossing(a, b, wall_y):
    """The share of a to b where the segment meets the plane y = wall_y, or None."""
    if wall_y is None or a[1] == b[1]:
        return None
    t = (wall_y - a[1]) / (b[1] - a[1])
    return t if 0.0 <= t <= 1.0 else None


def eye(q):
    local = rot_z(q["head"][1]) @ rot_x(q["head"][0])
    local[0:3, 3] = np.array(q["eye"]) * np.array(q["scale"])
    return out(matrix(q["T"]) @ local)


def mounted(q):
    body = matrix(q["T"])
    image = body @ translation(q["offset"])
    return body, image, image @ translation(q["muzzle"]), image @ translation(q["retract"])


def muzzle(q):
    body, image, muz, retract = mounted(q)
    t = wall_crossing(image[0:3, 3], retract[0:3, 3], q["wallY"]) if q["enabled"] else None
    if t is not None:
        muz = retract.copy()
        muz[0:3, 3] = image[0:3, 3] + (retract[0:3, 3] - image[0:3, 3]) * t
    if q["script"]:
        return out(muz)
    aimed = body @ rot_x(q["pitch"])
    aimed[0:3, 3] = muz[0:3, 3]
    return out(aimed)


def pullback(q):
    _, _, muz, retract = mounted(q)
    t = wall_crossing(retract[0:3, 3], muz[0:3, 3], q["wallY"])
    return "%.7g" % (1.0 - t if t is not None and t < 1.0 else 0.0)


def first_person(q):
    m = matrix(q["E"]) @ translation(q["eyeOffset"])
    m[0:3, 3] += m[0:3, 0:3] @ np.array(q["muzzle"]) * q["fraction"]
    return out(m)


KINDS = {"eye": eye, "muzzle": muzzle, "pullback": pullback, "firstPerson": first_person}

if __name__ == "__main__":
    for line in sys.stdin:
        if line.strip():
            request = json.loads(line)
            print(KINDS[request["kind"]](request))
