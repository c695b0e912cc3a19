// The looping sound sources the vehicles keep on their clients (engine, jets, squeal, float): made at the
// vehicle's transform, kept playing while wanted and deleted with the vehicle or its datablock.
#pragma once

#include "console/objects/simObject.h"

class MatrixF;
class SFXProfile;
class SFXSource;

namespace VehicleSounds
{
   /// A looping source of the profile at the transform, or null without a profile or a sound system.
   SFXSource* makeSource(SFXProfile* profile, const MatrixF& at);
   void deleteSource(SimObjectPtr<SFXSource>& source);
   /// Starts the source unless it is playing; nothing for null.
   void keepPlaying(SFXSource* source);
}
