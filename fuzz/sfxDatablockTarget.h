// Fuzz entry point for sound datablocks as a client receives them: the first byte picks a description or
// a profile, the rest is the packet's bits.
//
// Besides not crashing, a description brought into its ranges must keep them, and a profile must hold a
// description id of the datablock range (or none) and a file name of at most 255 characters.
#pragma once

#include "core/stream/bitStream.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when an unpacked datablock broke one of its promises.
inline int fuzzSFXDatablockTarget(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size - 1));

   if ((data[0] & 1) == 0)
   {
      SFXDescription description;
      description.unpackData(&stream);
      description.validate();
      const bool inRange = description.mVolume >= 0.0f && description.mVolume <= 1.0f && description.mPitch > 0.0f &&
                           description.mReferenceDistance >= 0.0f && description.mConeInsideAngle >= 0 &&
                           description.mConeInsideAngle <= 360 &&
                           description.mConeOutsideAngle >= description.mConeInsideAngle &&
                           description.mConeOutsideAngle <= 360 && description.mConeOutsideVolume >= 0.0f &&
                           description.mConeOutsideVolume <= 1.0f && description.mChannel >= 0 &&
                           description.mChannel <= 31 && description.mFadeInTime >= 0.0f &&
                           description.mFadeOutTime >= 0.0f && description.mStreamPacketSize >= 1 &&
                           description.mStreamReadAhead >= 1;
      return inRange ? 0 : 1;
   }

   SFXProfile profile;
   profile.unpackData(&stream);
   const U32 id = profile.getDescriptionId();
   if (id != 0 && (id < 3 || id > 1026))
      return 1;
   return profile.getFilename().length() <= 255 ? 0 : 1;
}
