// HLSL features that light the surface colour of a material: per-pixel lighting from four lights,
// pixel specular, baked lightmaps and tone maps, vertex lighting and cube-map reflection.
//
// The lightmap, tone-map and vertex-light features also serve the deferred path: when the deferred
// lighting has put the light-buffer colour into "d_lightcolor", they fold it in, and when the light
// buffer already holds the lightmaps (asked of the target "lightinfo") they take it alone.
#pragma once

#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/shaderDependency.h"

namespace LightingFeatures
{
   /// Whether the named target "lightinfo" exists and its light buffer receives the lightmaps during the
   /// pre-pass. Any other kind of target under that name answers no.
   bool lightBufferHoldsLightmaps();
}

/// Diffuse and specular light of up to four lights per pixel, through the lighting library.
class RTLightingFeatHLSL : public ShaderFeatureHLSL
{
public:
   RTLightingFeatHLSL();

   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   Resources getResourceCounts(const FeatureData& featureData) override;
   String getName() override { return "RT Lighting"; }

private:
   ShaderIncludeDependency mLibrary;
};

/// Adds the specular term of the per-pixel lighting, dimmed by the lightmap and the normal map's gloss.
class PixelSpecularHLSL : public ShaderFeatureHLSL
{
public:
   PixelSpecularHLSL();

   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   String getName() override { return "Pixel Specular"; }

private:
   ShaderIncludeDependency mLibrary;
};

/// What the baked-light features share: in a pass that fills the light buffer they write its target,
/// otherwise they blend into the colour.
class BakedLightFeatHLSL : public ShaderFeatureHLSL
{
public:
   U32 getOutputTargetMask(const FeatureData& featureData) const override;
   /// Whether the light buffer holds the lightmaps, which changes what deferred passes write.
   String getCacheKey(const FeatureData& featureData) override;

protected:
   /// The light buffer's colour that the deferred lighting left in "d_lightcolor", when the pass runs
   /// on it; null otherwise.
   static Var* getDeferredLightColor(const FeatureData& featureData);
   /// Appends the write of value: into the light buffer's target, marked by the alpha the deferred
   /// lighting looks for, or into the colour with the blend.
   void writeBakedLight(MultiLine* block, LangElement* value, BlendOp blend, const FeatureData& featureData);
   /// The vertex half of the second texture coordinate, copied from the input.
   static LangElement* passSecondTexCoord(Vector<ShaderComponent*>& componentList, Var* input);
   /// The pixel half of it.
   static Var* getInSecondTexCoord(Vector<ShaderComponent*>& componentList);
};

/// The baked lightmap on the second texture coordinate: multiplied into the colour, or written into
/// the light buffer's target when the pass fills it.
class LightmapFeatHLSL : public BakedLightFeatHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return LerpAlpha; }
   Resources getResourceCounts(const FeatureData&) override { return {1, 1}; }
   /// The stage's lightmap, or else the slot binds the lightmap of the object drawn.
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Lightmap"; }
};

/// A tone map on the second texture coordinate; over a base texture it blends exponentially.
class TonemapFeatHLSL : public BakedLightFeatHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return LerpAlpha; }
   Resources getResourceCounts(const FeatureData&) override { return {1, 1}; }
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Tonemap"; }
};

/// Light baked into the vertex colour.
class VertLitHLSL : public BakedLightFeatHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "Vert Lit"; }
};

/// Reflection of a cube map, masked by the gloss in the base texture's (or normal map's) alpha.
class ReflectCubeFeatHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData& featureData) override;
   /// The gloss texture when the pass has no base texture or normal map of its own, then the stage's
   /// cube map or, without one, the scene's.
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Reflect Cube"; }
   /// What the material's other passes hold that the code reads: a gloss texture, per-pixel lighting.
   String getCacheKey(const FeatureData& featureData) override;
};
