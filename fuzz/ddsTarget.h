// Fuzz entry point for the DDS reader: any bytes as a DDS file.
//
// Besides not crashing, an accepted file must hold a block of its surface size for every level it
// claims; copying it, writing it back and reading that again must give the same levels.
#pragma once

#include "core/stream/memStream.h"
#include "gfx/bitmap/ddsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

/// Returns 0, or 1 when an accepted file broke one of its promises.
inline int fuzzDDSTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   DDSFile dds;
   if (!dds.read(stream))
      return 0;
   if (dds.mSurfaces.empty())
      return (dds.mFlags & (DDSFile::CubeMapFlag | DDSFile::VolumeFlag)) ? 0 : 1;
   if (dds.mSurfaces.last()->mMips.size() != dds.getMipLevels())
      return 1;

   DDSFile copy(dds);
   MemStream out(4096);
   if (!copy.write(out))
      return 1;
   MemStream in(out.getStreamSize(), out.getBuffer(), true, false);
   DDSFile back;
   // Four-byte data is written with its alpha flag, so R8G8B8X8 reads back as R8G8B8A8.
   const GFXFormat expected = dds.getFormat() == GFXFormatR8G8B8X8 ? GFXFormatR8G8B8A8 : dds.getFormat();
   if (!back.read(in) || back.getMipLevels() != dds.getMipLevels() || back.getFormat() != expected)
      return 1;
   for (U32 i = 0; i < dds.getMipLevels(); ++i)
      if (std::memcmp(back.getSurfaceBits(i), dds.getSurfaceBits(i), dds.getSurfaceSize(i)) != 0)
         return 1;
   if (dds.mBytesPerPixel == 4 && !(dds.mFlags & DDSFile::CompressedData) && dds.getWidth() <= 256 &&
       dds.getHeight() <= 256)
      copy.compressDXT(GFXFormatDXT5);
   return 0;
}
