#!/usr/bin/env python3
"""Reads the network form of character datablocks, written from the field list of the form.

Each input line is the hexadecimal bytes of one packed character datablock. Prints one line per line: the
character's own fields in the order they are sent as "name=value" separated by spaces (floats with %.9g,
datablock references as their id or "none"), then "bits=<n>", the bits the whole form took. The shape
datablock's part in front is read by shapeBaseData.py's reader.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitReader import BitReader  # noqa: E402
from shapeBaseData import decode as decode_shape_base, ranged_id, short_string  # noqa: E402

SOUNDS = ["FootSoftSound", "FootHardSound", "FootMetalSound", "FootSnowSound", "FootShallowSound",
          "FootWadingSound", "FootUnderwaterSound", "FootBubblesSound", "movingBubblesSound", "waterBreathSound",
          "impactSoftSound", "impactHardSound", "impactMetalSound", "impactSnowSound", "impactWaterEasy",
          "impactWaterMedium", "impactWaterHard", "exitingWater"]
GROUPS = [("swimForce", "maxUnderwaterForwardSpeed", "maxUnderwaterBackwardSpeed", "maxUnderwaterSideSpeed")]
for pose in ["crouch", "prone", "shotgun", "sniper", "machinegun", "revo"]:
    cap = pose[0].upper() + pose[1:]
    GROUPS.append((pose + "Force", "max%sForwardSpeed" % cap, "max%sBackwardSpeed" % cap, "max%sSideSpeed" % cap))
BOXES = ["boundingBox", "crouchBoundingBox", "proneBoundingBox", "swimBoundingBox", "shotgunBoundingBox",
         "sniperBoundingBox", "machinegunBoundingBox", "revoBoundingBox"]


def decode(r):
    decode_shape_base(r)  # the shape datablock's fields come first
    out = []

    def floats(*names):
        for name in names:
            out.append("%s=%.9g" % (name, r.f32()))

    def point(name):
        out.append("%s=%.9g,%.9g,%.9g" % (name, r.f32(), r.f32(), r.f32()))

    out.append("renderFirstPerson=%d" % r.flag())
    floats("minLookAngle", "maxLookAngle", "maxFreelookAngle", "maxTimeScale", "mass", "maxEnergy", "drag",
           "density")
    floats("maxStepHeight", "runForce", "runEnergyDrain", "minRunEnergy", "maxForwardSpeed", "maxBackwardSpeed",
           "maxSideSpeed", "runSurfaceAngle")
    out.append("recoverDelay=%d" % r.read(32))
    floats("recoverRunForceScale", "jumpForce", "jumpEnergyDrain", "minJumpEnergy", "minJumpSpeed",
           "maxJumpSpeed", "jumpSurfaceAngle")
    out.append("jumpDelay=%d" % r.read(7))
    for group in GROUPS:
        floats(*group)
    floats("jetJumpForce", "jetJumpEnergyDrain", "jetMinJumpEnergy", "jetMinJumpSpeed", "jetMaxJumpSpeed",
           "jetJumpSurfaceAngle")
    floats("horizMaxSpeed", "horizResistSpeed", "horizResistFactor", "upMaxSpeed", "upResistSpeed",
           "upResistFactor")
    floats("splashVelocity", "splashAngle", "splashFreqMod", "splashVelEpsilon", "bubbleEmitTime",
           "mediumSplashSoundVelocity", "hardSplashSoundVelocity", "exitSplashSoundVelocity",
           "footstepSplashHeight")
    floats("minImpactSpeed")
    for name in SOUNDS:
        out.append(name + "=" + ranged_id(r))
    for name in BOXES:
        point(name)
    out.append("footPuffEmitter=" + ranged_id(r))
    out.append("footPuffNumParts=%d" % r.read(32))
    floats("footPuffRadius")
    out.append("decalData=" + ranged_id(r))
    floats("decalOffset")
    out.append("dustEmitter=" + ranged_id(r))
    out.append("splash=" + ranged_id(r))
    for i in range(3):
        out.append("splashEmitter%d=%s" % (i, ranged_id(r)))
    floats("groundImpactMinSpeed")
    point("groundImpactShakeFreq")
    point("groundImpactShakeAmp")
    floats("groundImpactShakeDuration", "groundImpactShakeFalloff")
    floats("cameraLag", "cameraDecay", "cameraOffset", "airControl")
    out.append("jumpTowardsNormal=%d" % r.flag())
    out.append("physicsPlayerType=" + short_string(r))
    out.append("bits=%d" % r.pos)
    return out


def main():
    for line in sys.stdin:
        line = line.strip()
        if line:
            try:
                print(" ".join(decode(BitReader(bytes.fromhex(line)))))
            except EOFError:
                print("cut short")


if __name__ == "__main__":
    main()
