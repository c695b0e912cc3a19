// Fuzz entry point for the reflector datablock as a client receives it: the bytes are the packet's bits.
//
// Besides not crashing, the texture size read must be one a device can make: 1..the reflector maximum.
#pragma once

#include "core/stream/bitStream.h"
#include "sceneGraph/reflectorDesc.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when the unpacked datablock broke its promise.
inline int fuzzReflectorDescTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   ReflectorDesc desc;
   desc.unpackData(&stream);
   return desc.texSize >= 1 && desc.texSize <= ReflectorDesc::MaxTexSize ? 0 : 1;
}
