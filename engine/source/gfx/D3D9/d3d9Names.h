// Names of the Direct3D 9-shaped values, for call logs and settings files: each value's identifier without
// its prefix ("A8R8G8B8", "ZENABLE", "RENDERTARGET|DYNAMIC"), and the reverse for formats.
#pragma once

#include "core/util/str.h"
#include "gfx/D3D9/d3d9Types.h"

namespace D3D9Names
{
   /// "D3DERR_DEVICELOST", "D3D_OK", or the number in hexadecimal.
   const char* result(HRESULT hr);
   /// A sentence saying what a result means ("" for one without).
   const char* description(HRESULT hr);
   /// "A8R8G8B8"; unknown values as their number.
   String format(D3DFORMAT format);
   /// The format of a name with or without its "D3DFMT_" prefix (ignoring case); false when none has it.
   bool formatFromName(const char* name, D3DFORMAT* out);
   const char* renderState(D3DRENDERSTATETYPE state);
   const char* textureStageState(D3DTEXTURESTAGESTATETYPE state);
   const char* samplerState(D3DSAMPLERSTATETYPE state);
   const char* textureOp(D3DTEXTUREOP op);
   /// The texture operation of a name with or without its "D3DTOP_" prefix; false when none has it.
   bool textureOpFromName(const char* name, D3DTEXTUREOP* out);
   /// Usage bits joined by "|", "0" for none.
   String usage(DWORD usage);
   String lockFlags(DWORD flags);
   String createFlags(DWORD flags);
   const char* pool(D3DPOOL pool);
   const char* deviceType(D3DDEVTYPE type);
   const char* resourceType(D3DRESOURCETYPE type);
   const char* primitiveType(D3DPRIMITIVETYPE type);
   String transform(D3DTRANSFORMSTATETYPE state);
   const char* queryType(D3DQUERYTYPE type);
   const char* lightType(D3DLIGHTTYPE type);
   String multiSample(D3DMULTISAMPLE_TYPE type);
}
