// HLSL features of the surface normal: the normal map, which gives the lighting features "bumpNormal"
// and the world-space "wsNormal", and parallax, which shifts the texture coordinates along the view
// direction in tangent space by the height the normal map keeps in its alpha.
//
// With parallax in a pass the normal map is parallax's texture: parallax binds it and the two share one
// "bumpMap" sampler.
#pragma once

#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/shaderDependency.h"

class BumpFeatHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return LerpAlpha; }
   Resources getResourceCounts(const FeatureData& featureData) override;
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Bumpmap"; }
};

class ParallaxFeatHLSL : public ShaderFeatureHLSL
{
public:
   ParallaxFeatHLSL();

   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData& featureData) override;
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Parallax"; }

private:
   ShaderIncludeDependency mLibrary; ///< parallaxOffset
};
