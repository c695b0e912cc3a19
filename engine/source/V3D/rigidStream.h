// The state of a Rigid on the wire: orientation and momenta as full floats, the position either full or
// compressed against the stream's compression point, and the rest flag last.
#pragma once

#include "V3D/rigid.h"

class BitStream;

/// Position, orientation, both momenta and the rest flag, all at full precision.
void writeRigidState(BitStream* stream, const Rigid& rigid);
void readRigidState(BitStream* stream, Rigid* rigid);

/// The same with the position compressed at positionScale.
void writeCompressedRigidState(BitStream* stream, const Rigid& rigid, F32 positionScale);
void readCompressedRigidState(BitStream* stream, Rigid* rigid, F32 positionScale);
