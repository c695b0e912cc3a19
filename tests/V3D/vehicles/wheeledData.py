#!/usr/bin/env python3
"""Reads the network form of the wheeled vehicle's datablocks, written from the field lists of the forms.

Each input line: "tire|spring|car <hex bytes>". Prints one line per line of "name=value" items in the order
sent (the car first with the vehicle datablock's items as vehicleData.py prints them), floats with %.9g,
datablock references as their id or "none", then "bits=<n>".
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from bitReader import BitReader  # noqa: E402
import shapeBaseData  # noqa: E402
import vehicleData  # noqa: E402

TIRE = ["mass", "staticFriction", "kineticFriction", "restitution", "radius", "lateralForce", "lateralDamping",
        "lateralRelaxation", "longitudinalForce", "longitudinalDamping", "logitudinalRelaxation"]
SPRING = ["length", "force", "damping", "antiSwayForce"]
CAR_IDS = ["tireEmitter", "jetSound", "engineSound", "squealSound", "WheelImpactSound"]
CAR = ["maxWheelSpeed", "engineTorque", "engineBrake", "brakeTorque"]


def floats(r, names):
    return ["%s=%.9g" % (n, r.f32()) for n in names]


def decode(kind, r):
    if kind == "tire":
        out = ["shapeFile=" + shapeBaseData.short_string(r)] + floats(r, TIRE)
    elif kind == "spring":
        out = floats(r, SPRING)
    else:
        out = [i for i in vehicleData.decode(r).split(" ") if not i.startswith("bits=")]
        out += ["%s=%s" % (n, shapeBaseData.ranged_id(r)) for n in CAR_IDS] + floats(r, CAR)
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if len(words) == 2:
            try:
                print(decode(words[0], BitReader(bytes.fromhex(words[1]))))
            except EOFError:
                print("cut short")


if __name__ == "__main__":
    main()
