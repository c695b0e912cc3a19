// Precompiled shader files (".csf"): the bytes "tcsf", the float and the integer constant layouts, the
// stage's byte code and its samplers. The engine only reads them (the shader tool writes them).
#pragma once

#include "gfx/genericConstBuffer.h"
#include "gfx/gfxShader.h"

namespace GFXD3D9ShaderFile
{
   /// Reads a whole file's bytes into the two layouts and appends its samplers. The code is handed out as
   /// a place inside data. Every count and size is held against what is left of the file before it is
   /// used; false for anything the format does not allow (the layouts may then be left empty).
   bool read(const void* data, U32 size, GenericConstBufferLayout* bufferLayoutF,
             GenericConstBufferLayout* bufferLayoutI, Vector<GFXShaderConstDesc>& samplerDescriptions,
             const U8** code, U32* codeSize);
}
