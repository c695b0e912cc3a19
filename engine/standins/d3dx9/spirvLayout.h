// Lays out compiled SPIR-V the way the Direct3D 9 back ends read it (see gfx/D3D9/d3dx9.h): the loose
// constants at their float registers, samplers bound at their sampler registers, inputs and outputs at
// the locations of their semantics.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/types.h"

struct SpirvLayoutRequest
{
   bool vertexStage = true;
   /// Names of the loose constants placed by register(cN) in the source; they keep their place.
   std::set<std::string> explicitConstants;
};

/// Rewrites the module's decorations in place; false (with the reason) when its constants do not fit the
/// registers, or a value passed between the stages has a semantic without a register.
bool layOutSpirv(std::vector<U32>& words, const SpirvLayoutRequest& request, std::string* error);

/// The upper-case semantic split into its name and index ("TEXCOORD3" -> "TEXCOORD", 3).
void splitSemantic(const std::string& semantic, std::string* name, U32* index);
