// NormalsOutFeatHLSL: writes the surface normal as the pixel colour instead of shading it: the normal in
// view space (x right, y up, z towards the eye), each component mapped from -1..1 to 0..1, alpha 1.
// Imposter capture draws its normal pictures with it.
#pragma once

#include "shaderGen/HLSL/shaderFeatureHLSL.h"

class NormalsOutFeatHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "Normals Out"; }
};
