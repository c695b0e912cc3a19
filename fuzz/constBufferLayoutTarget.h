// Fuzz entry point for the serialized constant-buffer layout of precompiled shader files: any bytes as a
// layout stream.
//
// Besides not crashing, an accepted layout must describe a buffer no larger than the reader allows, with
// every parameter inside it and every dirty mark inside the layout; a generic buffer over it must take a
// write to every parameter and report a dirty range inside its bytes.
#pragma once

#include "core/stream/memStream.h"
#include "gfx/genericConstBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when an accepted layout broke one of its promises.
inline int fuzzConstBufferLayoutTarget(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   GenericConstBufferLayout layout;
   if (!layout.read(&stream))
      return layout.getParameterCount() == 0 ? 0 : 1;

   if (layout.getBufferSize() > GenericConstBufferLayout::MaxBufferSize)
      return 1;
   GenericConstBuffer buffer(&layout);
   std::vector<uint8_t> value(GenericConstBufferLayout::MaxBufferSize, 0x5A);
   for (U32 i = 0; i < layout.getParameterCount(); ++i)
   {
      GenericConstBufferLayout::ParamDesc desc;
      if (!layout.getDesc(i, desc) || desc.index >= layout.getParameterCount() ||
          desc.offset + desc.size > layout.getBufferSize())
         return 1;
      buffer.set(desc, GFXSCT_Float4, desc.size, value.data());
   }
   U32 start = 0, dirtySize = 0;
   if (buffer.getDirtyBuffer(&start, &dirtySize) && start + dirtySize > buffer.getBufferSize())
      return 1;
   return 0;
}
