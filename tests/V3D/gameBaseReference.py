#!/usr/bin/python3
"""Outside readings of the game object formats: the ghost update of a game object decoded from its field
table with a bit reader, the state checksum with zlib, and the ghost priority from its formula in double
precision.

Each input line is one request; each answer is one line:
  update <hex>
      -> "scale <x> <y> <z>" or "-", then "datablock <id> <guid or ->" or "-", then "control <id>" or "-",
         then "bits <count read>" (fields separated by " | ")
  crc <hex>
      -> zlib.crc32 of the bytes, inverted (the running value before the final inversion)
  priority <centre xyz> <camera xyz> <view xyz> <fov> <cosFov> <visibleDistance> <velocity xyz> <type> <skips>
      -> the priority; type is "player", "projectile", "item" or "other"
"""
import math
import os
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402


def update(data):
    r = BitReader(data)
    fields = game_base_fields(r)
    fields.append("bits %d" % r.pos)
    return " | ".join(fields)


def game_base_fields(r):
    """Reads a game object's part of a ghost update; subclasses' parts follow it."""
    fields = []
    if r.flag():
        fields.append("scale %.9g %.9g %.9g" % (r.f32(), r.f32(), r.f32()))
    else:
        fields.append("-")
    if r.flag():
        block = r.read(10) + 3  # ids 3..1026
        guid = str(r.read(16)) if r.flag() else "-"
        fields.append("datablock %d %s" % (block, guid))
    else:
        fields.append("-")
    if r.flag():
        fields.append("control %d" % r.read(32))
    else:
        fields.append("-")
    return fields


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return math.sqrt(dot(a, a))


def priority(values, kind, skips):
    centre, camera, view = values[0:3], values[3:6], values[6:9]
    fov, cos_fov, visible = values[9], values[10], values[11]
    velocity = values[12:15]
    offset = sub(centre, camera)
    dist = length(offset) or 0.001
    direction = [c / dist for c in offset]
    distance_term = 1 - dist / visible if dist < visible else 0.0
    view_term = 1.0 if dot(view, direction) > cos_fov else 0.0
    velocity_term = 0.0
    if view_term and fov * visible > 0:
        velocity_term = min(length(cross(view, velocity)) * fov / (fov * visible), 1.0)
    if kind == "player":
        interest = 0.75
    elif kind == "projectile":
        approach = -dot(velocity, direction)
        interest = 0.3 + 0.2 * approach if approach > 0 else 0.3
    elif kind == "item":
        interest = 0.25
    else:
        interest = 0.0
    return view_term + 0.4 * distance_term + 0.4 * velocity_term + 0.2 * (skips * 0.5) + 0.2 * interest


def main():
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "update":
            print(update(bytes.fromhex(parts[1])))
        elif parts[0] == "crc":
            print(zlib.crc32(bytes.fromhex(parts[1] if len(parts) > 1 else "")) ^ 0xFFFFFFFF)
        elif parts[0] == "priority":
            values = [float(v) for v in parts[1:16]]
            print("%.9g" % priority(values, parts[16], int(parts[17])))


if __name__ == "__main__":
    main()
