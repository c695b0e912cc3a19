#!/usr/bin/env python3
"""Reads the network form of hover vehicle datablocks, written from the field list of the form.

Each input line is the hexadecimal bytes of one packed datablock. Prints one line per line: the vehicle
datablock's fields as vehicleData.py prints them (without its bit count), then the hover vehicle's in the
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
    floats = lambda names: out.extend("%s=%.9g" % (n, r.f32()) for n in names)
    ids = lambda names: out.extend("%s=%s" % (n, shapeBaseData.ranged_id(r)) for n in names)
    floats(["dragForce", "vertFactor", "floatingThrustFactor", "mainThrustForce", "reverseThrustForce",
            "strafeThrustForce", "turboFactor", "stabLenMin", "stabLenMax", "stabSpringConstant",
            "stabDampingConstant", "gyroDrag", "normalForce", "restorativeForce", "steeringForce", "rollForce",
            "pitchForce", "dustTrailOffset.x", "dustTrailOffset.y", "dustTrailOffset.z", "triggerTrailHeight",
            "dustTrailFreqMod"])
    ids(["jetSound", "engineSound", "floatSound", "jetEmitter0", "jetEmitter1", "jetEmitter2", "dustTrailEmitter"])
    floats(["floatingGravMag", "brakingForce", "brakingActivationSpeed"])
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
