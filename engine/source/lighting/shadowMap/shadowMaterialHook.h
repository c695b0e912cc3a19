// ShadowMaterialHook: the shadow versions of one material instance, attached to it as a hook on the first
// shadow draw and kept until the instance goes. One depth-only instance per kind of shadow map: the spot
// and split maps share one, the cube map culls the other way, the dual paraboloid maps bend vertices onto
// their paraboloids; the single paraboloid map has none, so nothing is drawn into it.
#pragma once

#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/baseMatInstance.h"

class FeatureSet;
class ProcessedMaterial;
class ShadowMatInstance;
struct FeatureData;

class ShadowMaterialHook : public MatInstanceHook
{
public:
   /// The hook kind "ShadowMap".
   static const MatInstanceHookType Type;
   /// A material's hook looks up this material for custom materials, whose shaders cannot draw depth.
   static const char* const DefaultShadowMaterialName;

   ShadowMaterialHook() = default;
   ~ShadowMaterialHook() override;
   ShadowMaterialHook(const ShadowMaterialHook&) = delete;
   ShadowMaterialHook& operator=(const ShadowMaterialHook&) = delete;

   const MatInstanceHookType& getType() const override { return Type; }

   /// The instance's hook, made, initialised and added on the first request; null for no instance.
   static ShadowMaterialHook* findOrCreate(BaseMatInstance* inMat);

   /// Builds the shadow instances on the instance's material (or the default shadow material) with the
   /// instance's vertex format. An instance without a material, or a missing default, gives none.
   void init(BaseMatInstance* inMat);
   /// The instance to draw into a map of that shadow type; null when that kind draws nothing.
   BaseMatInstance* getShadowMat(S32 type) const;

   /// Trims a stage's features to what a depth draw needs (see the .cpp).
   static void overrideFeatures(ProcessedMaterial* mat, U32 stage, FeatureData& fd, const FeatureSet& features);

private:
   ShadowMatInstance* mShadowMat[ShadowType_Count] = {};
};
