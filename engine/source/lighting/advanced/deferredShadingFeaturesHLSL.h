// The HLSL features of deferred lighting. They take the place of the forward lighting features while
// the advanced light manager is active: the colour pass of a lit material no longer computes lights but
// reads what the light buffer accumulated at its own screen position ("d_lightcolor", "d_NL_Att",
// "d_specular") and shades with it; the pre-pass half of the normal map hands the G-buffer its normal.
//
// Translucent materials are drawn after the light buffer is complete and are not in the G-buffer:
// they keep the forward code, as do the specular, Minnaert and sub-surface terms of a pass without the
// deferred lighting to read from.
#pragma once

#include "shaderGen/HLSL/bumpHLSL.h"
#include "shaderGen/HLSL/lightingFeaturesHLSL.h"

class ConditionerMethodDependency;

/// The Uncondition method of a named target's conditioner as a dependency of a feature, and its macro.
/// The feature holds it only while the target exists: a generation without the target, or for a pass
/// the feature draws forward, drops it, so a feature never keeps the method of a conditioner that has
/// gone. Only pixel shaders print it.
class TargetMethodDependency
{
public:
   /// targetName is the registered name, the macro that name in lower case followed by "Uncondition".
   explicit TargetMethodDependency(const char* targetName);

   /// Before a pixel shader: the target's method becomes a dependency of the feature and the macro
   /// joins the list when wanted and the target exists with a conditioner; otherwise nothing is held.
   void refresh(ShaderFeature& feature, bool wanted, Vector<GFXShaderMacro>* macros);
   /// Before a vertex shader: the feature holds no method.
   void drop(ShaderFeature& feature);
   /// The macro's name ("lightinfoUncondition").
   const String& getMacroName() const { return mMacroName; }
   /// The target's name and the cache key of its conditioner now ("none" without one): the method a
   /// pixel shader prints follows it.
   String getCacheKey(const FeatureData& featureData) const;

private:
   String mTargetName;
   String mMacroName;
   const ConditionerMethodDependency* mHeld = nullptr;
};

/// Reads the light buffer instead of computing lights: the colour, attenuation and specular of every
/// light at the pixel, multiplied into the colour unless baked light or the sub-surface term uses them.
class DeferredRTLightingFeatHLSL : public RTLightingFeatHLSL
{
public:
   DeferredRTLightingFeatHLSL() : mLightInfo("lightinfo") {}

   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& featureData) override;
   void addVertexMacros(Vector<GFXShaderMacro>& macros, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData& featureData) override;
   /// The light buffer, in the current slot.
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Deferred RT Lighting"; }
   /// With the light buffer's packing.
   String getCacheKey(const FeatureData& featureData) override;

   /// The slot the light buffer took in the current pass; its uniform is "rtParams" and that number.
   S32 lightInfoTexIndex = 0;

private:
   TargetMethodDependency mLightInfo;
};

/// The normal map: in the pre-pass it gives the G-buffer the view-space normal "gbNormal"; in a deferred
/// colour pass it only samples the map for the specular's gloss ("bumpSample").
class DeferredBumpFeatHLSL : public BumpFeatHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData& featureData) override;
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Bumpmap [Deferred]"; }
   /// With whether the material's other passes write the normals themselves.
   String getCacheKey(const FeatureData& featureData) override;
};

/// The highlight from the light buffer's specular term, raised to the material's power.
class DeferredPixelSpecularHLSL : public PixelSpecularHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   BlendOp getPassBlendOp() override { return Add; }
   Resources getResourceCounts(const FeatureData&) override { return {0, 0}; }
   String getName() override { return "Pixel Specular [Deferred]"; }
};

/// Minnaert's darkening of surfaces seen edge-on, from the G-buffer's normal and the light's attenuation.
class DeferredMinnaertHLSL : public ShaderFeatureHLSL
{
public:
   DeferredMinnaertHLSL() : mPrePass("prepass") {}

   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& featureData) override;
   void addVertexMacros(Vector<GFXShaderMacro>& macros, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData& featureData) override;
   /// The G-buffer, in the current slot.
   void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures, RenderPassData& pass,
                         U32& texIndex) override;
   String getName() override { return "Minnaert Shading [Deferred]"; }
   /// With the G-buffer's packing.
   String getCacheKey(const FeatureData& featureData) override;

private:
   TargetMethodDependency mPrePass;
};

/// Light that passes through thin surfaces: a wrap of the attenuation past the terminator, in the
/// material's sub-surface colour, added to the light buffer's colour.
class DeferredSubSurfaceHLSL : public ShaderFeatureHLSL
{
public:
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   String getName() override { return "Sub-Surface Approximation [Deferred]"; }
};
