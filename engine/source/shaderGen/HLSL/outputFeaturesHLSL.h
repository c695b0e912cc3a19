// HLSL features that finish a pixel or replace the vertex transform of a special pass: scene fog, HDR
// encoding of the output colour, depth and eye-space depth output, the dual-paraboloid transform of
// paraboloid shadow maps and the foliage vertex animation.
#pragma once

#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/shaderDependency.h"

/// Scene fog, per vertex when "$useVertexFog" is set or the device's pixel shaders are older than 3.0,
/// otherwise per pixel from the passed world position.
class FogFeatHLSL : public ShaderFeatureHLSL
{
public:
   FogFeatHLSL();

   /// Whether fog is computed in the vertex shader on the current device.
   static bool usesVertexFog();

   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return LerpAlpha; }
   Resources getResourceCounts(const FeatureData&) override { return {0, 1}; }
   String getName() override { return "Fog"; }
   /// Which of the two halves computes the fog.
   String getCacheKey(const FeatureData& featureData) override;

private:
   ShaderIncludeDependency mLibrary;
};

/// Encodes the output colour for a high-dynamic-range target.
class HDROutHLSL : public ShaderFeatureHLSL
{
public:
   HDROutHLSL();

   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "HDR Output"; }

private:
   ShaderIncludeDependency mLibrary;
};

/// Writes the projected depth into the colour of a depth pass.
class DepthOutHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   Resources getResourceCounts(const FeatureData&) override { return {0, 1}; }
   const char* getOutputName() const override { return "IN.depth"; }
   String getName() override { return "Depth (Out)"; }
};

/// The depth along the view direction (or, for cube shadow maps, the scaled distance to the eye).
class EyeSpaceDepthOutHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   Resources getResourceCounts(const FeatureData&) override { return {0, 1}; }
   const char* getOutputName() const override { return "eyeSpaceDepth"; }
   String getName() override { return "Eye Space Depth (Out)"; }
};

/// The dual-paraboloid projection, one hemisphere per half of the atlas; with the single-pass flag
/// both hemispheres are drawn at once and the pixel shader clips the wrong side.
class ParaboloidVertTransformHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   Resources getResourceCounts(const FeatureData&) override { return {0, 2}; }
   String getName() override { return "Paraboloid Vert Transform"; }
};

/// Sways foliage in the vertex shader through the foliage library; it also makes the normal and
/// tangent that later features use when the vertex format has none.
class FoliageFeatureHLSL : public ShaderFeatureHLSL
{
public:
   FoliageFeatureHLSL();

   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   String getName() override { return "Foliage Feature"; }
   void addImpliedFeatures(Material* material, const GFXVertexLayout* vertexFormat, U32 stageNum,
                           const MaterialFeatureType& ownType, const FeatureSet& requested,
                           FeatureSet* outFeatures) override;

private:
   ShaderIncludeDependency mLibrary;
};
