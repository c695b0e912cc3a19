// Fuzz entry points for moving interiors: any bytes as the network update a client mover reads (then
// added, which must refuse what no file of the game backs), and as the datablock a client reads.
//
// Besides not crashing: a mover's target is a time or one of the two runs, and its placement stays
// finite; a datablock's received ids stay in the datablock range.
#pragma once

#include "core/stream/bitStream.h"
#include "interiorUpdateTarget.h"
#include "interior/pathedInterior.h"

#include <cstddef>
#include <cstdint>

inline int fuzzPathedInteriorTarget(const uint8_t* data, size_t size)
{
   return fuzzGhostUpdate<PathedInterior>(data, size,
                                          [](const PathedInterior& mover)
                                          {
                                             return mover.getTargetPosition() >= PathedInterior::RunBackward &&
                                                    isFinitePlacement(mover);
                                          });
}

inline int fuzzPathedInteriorDataTarget(const uint8_t* data, size_t size)
{
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   PathedInteriorData datablock;
   datablock.unpackData(&stream);
   for (U32 id : datablock.soundIds)
      if (id != 0 && (id < InteriorInstance::AudioIdFirst || id > InteriorInstance::AudioIdLast))
         return 1;
   return 0;
}
