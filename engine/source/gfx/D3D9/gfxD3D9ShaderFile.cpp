// The precompiled shader file reader.
#include "gfx/D3D9/gfxD3D9ShaderFile.h"

#include "core/stream/memStream.h"

#include <cstring>

namespace
{
   // Four bytes with no terminator, so the check in read has to be a memcmp over exactly four
   // bytes, not a string compare.
   const char CSFMagic[4] = {'t', 'c', 's', 'f'};
   const U32 SpirvMagic = 0x07230203u;
}

bool GFXD3D9ShaderFile::read(const void* data, U32 size, GenericConstBufferLayout* bufferLayoutF,
                             GenericConstBufferLayout* bufferLayoutI, Vector<GFXShaderConstDesc>& samplerDescriptions,
                             const U8** code, U32* codeSize)
{
   if (!data || size == 0)
      return false;
   MemStream stream(size, const_cast<void*>(data), true, false);

   char magic[4];
   if (!stream.readBytes(4, magic) || std::memcmp(magic, CSFMagic, 4) != 0)
      return false;
   if (!bufferLayoutF->read(&stream) || !bufferLayoutI->read(&stream))
      return false;

   U32 length = 0;
   // The length is tested against the bytes after itself: in a 100-byte file with the position at
   // 40, 60 is accepted and 61 is refused.
   if (!stream.read(&length) || length == 0 || length > stream.getStreamSize() - stream.getPosition())
      return false;
   // Points into the caller's data, so data must outlive every use of *code.
   const U8* start = static_cast<const U8*>(data) + stream.getPosition();
   // Byte code on this host is a SPIR-V module: whole words, starting with its magic number.
   U32 firstWord = 0;
   // The copy runs only once length is known to be a non-zero multiple of 4, so four bytes are
   // there; memcpy is used because start may be unaligned.
   if (length % 4 != 0 || (std::memcpy(&firstWord, start, 4), firstWord != SpirvMagic))
      return false;
   // The code was looked at through the pointer, so the stream still has to be moved past it to
   // reach the sampler count.
   if (!stream.setPosition(stream.getPosition() + length))
      return false;

   U32 samplerCount = 0;
   if (!stream.read(&samplerCount))
      return false;
   // A record is at least a length byte and two words.
   if (samplerCount > (stream.getStreamSize() - stream.getPosition()) / (1 + 2 * sizeof(U32)))
      return false;
   // Samplers gather here first, so a bad record halfway leaves samplerDescriptions untouched.
   Vector<GFXShaderConstDesc> samplers;
   for (U32 i = 0; i < samplerCount; ++i)
   {
      GFXShaderConstDesc desc;
      U32 type = 0, reg = 0;
      if (!stream.read(desc.name) || !stream.read(&type) || !stream.read(&reg))
         return false;
      // Checked while still a plain integer, before the cast to the enum.
      if (type != GFXSCT_Sampler && type != GFXSCT_SamplerCube)
         return false;
      desc.constType = GFXShaderConstType(type);
      desc.arraySize = reg;
      samplers.push_back(desc);
   }
   for (const GFXShaderConstDesc& desc : samplers)
      samplerDescriptions.push_back(desc);
   *code = start;
   *codeSize = length;
   return true;
}
