// Fuzz entry point for the decal datablock's reader of outside input: its packet read into a fresh
// object. Besides not crashing or leaking: the rectangle count it keeps indexes the rectangle table.
#pragma once

#include "V3D/decal/decalData.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzDecalDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   DecalData decal;
   decal.unpackData(&stream);
   NetConnection::clearLastError();
   return decal.textureCoordCount < 0 || decal.textureCoordCount >= DecalData::MaxTextureCoords ? 1 : 0;
}
