#!/usr/bin/env python3
"""Reads the network form of flying and hover vehicle datablocks, written from the field lists of the form.

Each input line is "flying <hex bytes>" or "hover <hex bytes>", the bytes of one packed datablock. Prints
one line per line: the vehicle datablock's fields as vehicleData.py prints them (without its bit count),
then the kind's in the order they are sent as "name=value", floats with %.9g, datablock references as
their id or "none", then "bits=<n>".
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

# The kinds' fields in the order they are sent: ("ids", names) are flagged 10-bit ids, ("floats", names)
# full floats.
KINDS = {
    "flying": [
        ("ids", ["jetSound", "engineSound", "forwardJetEmitter", "backwardJetEmitter", "downJetEmitter",
                 "trailEmitter"]),
        ("floats", ["maneuveringForce", "horizontalSurfaceForce", "verticalSurfaceForce", "autoInputDamping",
                    "steeringForce", "steeringRollForce", "rollForce", "autoAngularForce", "rotationalDrag",
                    "autoLinearForce", "maxAutoSpeed", "hoverHeight", "createHoverHeight", "minTrailSpeed",
                    "vertThrustMultiple"]),
    ],
    "hover": [
        ("floats", ["dragForce", "vertFactor", "floatingThrustFactor", "mainThrustForce", "reverseThrustForce",
                    "strafeThrustForce", "turboFactor", "stabLenMin", "stabLenMax", "stabSpringConstant",
                    "stabDampingConstant", "gyroDrag", "normalForce", "restorativeForce", "steeringForce",
                    "rollForce", "pitchForce", "dustTrailOffset.x", "dustTrailOffset.y", "dustTrailOffset.z",
                    "triggerTrailHeight", "dustTrailFreqMod"]),
        ("ids", ["jetSound", "engineSound", "floatSound", "jetEmitter0", "jetEmitter1", "jetEmitter2",
                 "dustTrailEmitter"]),
        ("floats", ["floatingGravMag", "brakingForce", "brakingActivationSpeed"]),
    ],
}


def decode(kind, r):
    out = [item for item in vehicleData.decode(r).split(" ") if not item.startswith("bits=")]
    for form, names in KINDS[kind]:
        for name in names:
            value = shapeBaseData.ranged_id(r) if form == "ids" else "%.9g" % r.f32()
            out.append("%s=%s" % (name, value))
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if words:
            try:
                print(decode(words[0], BitReader(bytes.fromhex(words[1]))))
            except EOFError:
                print("cut short")


if __name__ == "__main__":
    main()
