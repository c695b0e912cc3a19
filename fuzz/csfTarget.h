// Fuzz entry point for precompiled shader files: any bytes as a file.
//
// Besides not crashing, an accepted file must give layouts no larger than the reader allows, code that
// lies inside the file and is whole SPIR-V words, and samplers of the two sampler types only.
#pragma once

#include "gfx/D3D9/gfxD3D9ShaderFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when an accepted file broke one of its promises.
inline int fuzzCSFTarget(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> bytes(data, data + size);
   GenericConstBufferLayout floatLayout, intLayout;
   Vector<GFXShaderConstDesc> samplers;
   const U8* code = nullptr;
   U32 codeSize = 0;
   if (!GFXD3D9ShaderFile::read(bytes.data(), U32(bytes.size()), &floatLayout, &intLayout, samplers, &code, &codeSize))
      return samplers.empty() ? 0 : 1;
   if (floatLayout.getBufferSize() > GenericConstBufferLayout::MaxBufferSize ||
       intLayout.getBufferSize() > GenericConstBufferLayout::MaxBufferSize)
      return 1;
   if (!code || codeSize % 4 != 0 || code < bytes.data() || code + codeSize > bytes.data() + bytes.size())
      return 1;
   for (const GFXShaderConstDesc& sampler : samplers)
      if (sampler.constType != GFXSCT_Sampler && sampler.constType != GFXSCT_SamplerCube)
         return 1;
   return 0;
}
