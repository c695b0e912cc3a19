#!/usr/bin/env python3
"""Reads the network form of vehicle datablocks, written from the field list of the form.

Each input line is the hexadecimal bytes of one packed datablock. Prints one line per line: the shape
datablock's fields as shapeBaseData.py prints them (without its bit count), then the vehicle's in the order
they are sent as "name=value", floats with %.9g, datablock references as their id or "none", then "bits=<n>".
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, ".."))
from bitReader import decode_hex_lines  # noqa: E402
import shapeBaseData  # noqa: E402

ID_FIRST = 3


def short_id(r):
    return str(r.read(10) + ID_FIRST) if r.flag() else "none"


def decode(r):
    out = [item for item in shapeBaseData.decode(r).split(" ") if not item.startswith("bits=")]
    floats = lambda names: out.extend("%s=%.9g" % (n, r.f32()) for n in names)
    ids = lambda names: out.extend("%s=%s" % (n, shapeBaseData.ranged_id(r)) for n in names)
    floats(["bodyRestitution", "bodyFriction"])
    ids(["softImpactSound", "hardImpactSound"])
    floats(["minImpactSpeed", "softImpactSpeed", "hardImpactSpeed", "minRollSpeed", "maxSteeringAngle"])
    floats(["maxDrag", "minDrag"])
    value = r.read(32)
    out.append("integration=%d" % (value - (1 << 32) if value & (1 << 31) else value))
    floats(["collisionTol", "contactTol", "massCenter.x", "massCenter.y", "massCenter.z", "massBox.x", "massBox.y",
            "massBox.z", "jetForce", "jetEnergyDrain", "minJetEnergy"])
    out.append("cameraRoll=%d" % r.flag())
    floats(["cameraLag", "cameraDecay", "cameraOffset", "triggerDustHeight", "dustHeight", "numDmgEmitterAreas"])
    floats(["exitSplashSoundVelocity", "softSplashSoundVelocity", "mediumSplashSoundVelocity",
            "hardSplashSoundVelocity"])
    ids(["exitingWater", "impactWaterEasy", "impactWaterMedium", "impactWaterHard", "waterWakeSound", "dustEmitter"])
    for i in range(3):
        out.append("damageEmitter%d=%s" % (i, short_id(r)))
    for i in range(2):
        out.append("splashEmitter%d=%s" % (i, short_id(r)))
    for i in range(2):
        floats(["damageEmitterOffset%d.%s" % (i, axis) for axis in "xyz"])
    floats(["damageLevelTolerance0", "damageLevelTolerance1", "splashFreqMod", "splashVelEpsilon",
            "collDamageThresholdVel", "collDamageMultiplier"])
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    decode_hex_lines(decode)


if __name__ == "__main__":
    main()
