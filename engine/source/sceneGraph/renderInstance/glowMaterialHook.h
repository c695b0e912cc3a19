// GlowMaterialHook: the glow variant of a material instance, hung on that instance so the glow bin makes it
// once and reuses it every frame. The variant draws the same material with the glow filter: stages that do
// not glow are masked out, and fog and HDR output are left off (the glow buffer is plain colour).
#pragma once

#include "materials/baseMatInstance.h"

class FeatureSet;
class ProcessedMaterial;
struct FeatureData;

class GlowMaterialHook : public MatInstanceHook
{
public:
   /// Makes the glow instance from the material behind matInst, with its requested features and vertex
   /// format; there is none when no material stands behind matInst.
   explicit GlowMaterialHook(BaseMatInstance* matInst);
   /// Deletes the glow instance.
   ~GlowMaterialHook() override;
   GlowMaterialHook(const GlowMaterialHook&) = delete;
   GlowMaterialHook& operator=(const GlowMaterialHook&) = delete;

   /// The "Glow" kind.
   static const MatInstanceHookType& Type();
   const MatInstanceHookType& getType() const override { return Type(); }

   /// The glow instance; null when it could not be made.
   BaseMatInstance* getGlowMatInst() const { return mGlowMatInst; }

   /// The glow filter applied to each stage's features.
   static void glowFilter(ProcessedMaterial* mat, U32 stageNum, FeatureData& fd, const FeatureSet& features);

private:
   BaseMatInstance* mGlowMatInst = nullptr;
};
