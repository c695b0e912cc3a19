// HLSL to SPIR-V through glslang's HLSL front end in its Direct3D 9 compatible mode.
#pragma once

#include "gfx/D3D9/d3dx9.h"

#include <string>
#include <vector>

struct HlslCompileResult
{
   bool ok = false;
   std::vector<U32> code; ///< the SPIR-V module, laid out as gfx/D3D9/d3dx9.h describes
   std::string messages;  ///< the compiler's errors, or its warnings on success
};

/// Compiles one stage ("vs_..." or "ps_..." profile) from source with the macros (a list ended by a null
/// name) and the include callback (may be null).
HlslCompileResult compileHlsl(const char* source, size_t length, const D3DXMACRO* defines, ID3DXInclude* include,
                              const char* entry, const char* profile);

/// Turns the output POSITION semantics of a vertex stage's entry point (its return value, the members
/// of the struct it returns and its out parameters) into SV_Position, which the front end maps to the
/// position output. The text is preprocessed source.
std::string rewriteOutputPosition(const std::string& text, const std::string& entry);

/// Removes the entry point's input parameters whose struct has no members and which its body never names
/// (the pixel half of a pair that passes nothing between its halves). The front end would otherwise make
/// an input variable for them that the module's entry point does not list. The text is preprocessed source.
std::string dropEmptyStructInputs(const std::string& text, const std::string& entry);
