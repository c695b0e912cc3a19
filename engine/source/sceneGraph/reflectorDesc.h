// ReflectorDesc: the datablock that configures a reflector (texture size, clip distances, what it draws,
// detail, priority, how often it may refresh, whether occlusion may skip it).
#pragma once

#include "console/objects/simDatablock.h"

class ReflectorDesc : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   /// The largest texture edge a reflector asks for, whatever the datablock or the server says.
   static constexpr S32 MaxTexSize = 4096;
   /// The edge a size of 0 stands for.
   static constexpr S32 ZeroTexSize = 12;

   S32 texSize = 256;
   F32 nearDist = 0.1f;
   F32 farDist = 1000.0f;
   S32 objectTypeMask = -1;
   F32 detailAdjust = 1.0f;
   F32 priority = 1.0f;
   S32 maxRateMs = 15;
   bool useOcclusionQuery = true;

   /// Brings texSize to 1..MaxTexSize: a negative size counts as 0, and 0 becomes ZeroTexSize. Returns it.
   S32 validateTexSize();

   /// Each integer and float as 32 bits in field order, the occlusion choice as one flag.
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();

   DECLARE_CONOBJECT(ReflectorDesc);
};
