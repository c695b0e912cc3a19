// HLSL features that place the vertex on the screen and build a material's surface colour: the vertex
// transform, texture animation, the base, overlay and detail maps, the diffuse colour, the colour
// multiply, the specular map, the alpha test, the glow mask and visibility.
//
// They run in the feature set's order: the base texture assigns "col", the overlay lerps over it, the
// detail map adds to it, and the alpha test clips on the textured alpha before lighting changes it.
#pragma once

#include "shaderGen/HLSL/shaderFeatureHLSL.h"

/// Projects the vertex with "modelview"; every stage has it.
class VertPositionHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   String getName() override { return "Vert Position"; }
   void addImpliedFeatures(Material* material, const GFXVertexLayout* vertexFormat, U32 stageNum,
                           const MaterialFeatureType& ownType, const FeatureSet& requested,
                           FeatureSet* outFeatures) override;
};

/// Writes no code: its presence sends the texture coordinates of the other features through "texMat".
class TexAnimHLSL : public ShaderFeatureHLSL
{
public:
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "Texture Animation"; }
};

/// The base texture, sampled from "diffuseMap" on the first coordinate set.
class DiffuseMapFeatHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return LerpAlpha; }
   Resources getResourceCounts(const FeatureData&) override { return {1, 1}; }
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Base Texture"; }
};

/// A second texture on the second coordinate set, lerped over the colour by its alpha.
class OverlayTexFeatHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return LerpAlpha; }
   Resources getResourceCounts(const FeatureData&) override { return {1, 1}; }
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Overlay Texture"; }
};

/// A tiled detail texture, mapped from [0, 1] to [-1, 1] and added to the colour.
class DetailFeatHLSL : public ShaderFeatureHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return Mul; }
   Resources getResourceCounts(const FeatureData&) override { return {1, 1}; }
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Detail"; }
};

/// The material's diffuse colour, added to the colour (or assigning it when it comes first).
class DiffuseFeatureHLSL : public ShaderFeatureHLSL
{
public:
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "Diffuse Color"; }
};

/// Lerps the colour's rgb towards "colorMultiply" by that constant's alpha.
class ColorMultiplyFeatHLSL : public ShaderFeatureHLSL
{
public:
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "Color Multiply"; }
};

/// Samples "specularColor" for the specular features; writes no colour and passes no coordinates of
/// its own (another feature of the pass brings "texCoord").
class SpecularMapHLSL : public ShaderFeatureHLSL
{
public:
   /// Passes "texCoord" unless an earlier feature of the pass did: the pixel half reads it either way.
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   /// One texture; a texture coordinate of its own only when no feature that passes "texCoord" is there.
   Resources getResourceCounts(const FeatureData& featureData) override;
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Specular Map"; }
};

/// Clips pixels whose alpha is below "alphaTestValue". Older pixel shaders leave the test to the render
/// state, unless the pass writes depth, which the render state's test would not stop.
class AlphaTestHLSL : public ShaderFeatureHLSL
{
public:
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "Alpha Test"; }
};

/// Blacks out the colour's rgb, for passes into the glow buffer of surfaces that do not glow.
class GlowMaskHLSL : public ShaderFeatureHLSL
{
public:
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "Glow Mask"; }
};

/// Scales the colour's alpha by "visibility"; without a colour it starts from opaque white.
class VisibilityFeatHLSL : public ShaderFeatureHLSL
{
public:
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return None; }
   String getName() override { return "Visibility"; }
};
