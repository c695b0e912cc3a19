#!/usr/bin/env python3
"""Reads the network form of flying vehicle datablocks, written from the field list of the form.

Each input line is the hexadecimal bytes of one packed datablock. Prints one line per line: the vehicle
datablock's fields as vehicleData.py prints them (without its bit count), then the flying vehicle's in the
order they are sent as "name=value", floats with %.9g, datablock references as their id or "none", then
"bits=<n>".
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


def decode(r):
    out = [item for item in vehicleData.decode(r).split(" ") if not item.startswith("bits=")]
    for name in ["jetSound", "engineSound", "forwardJetEmitter", "backwardJetEmitter", "downJetEmitter",
                 "trailEmitter"]:
        out.append("%s=%s" % (name, shapeBaseData.ranged_id(r)))
    for name in ["maneuveringForce", "horizontalSurfaceForce", "verticalSurfaceForce", "autoInputDamping",
                 "steeringForce", "steeringRollForce", "rollForce", "autoAngularForce", "rotationalDrag",
                 "autoLinearForce", "maxAutoSpeed", "hoverHeight", "createHoverHeight", "minTrailSpeed",
                 "vertThrustMultiple"]:
        out.append("%s=%.9g" % (name, r.f32()))
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        line = line.strip()
        if line:
            try:
                print(decode(BitReader(bytes.fromhex(line))))
            except EOFError:
                print("cut short")


if __name__ == "__main__":
    main()
