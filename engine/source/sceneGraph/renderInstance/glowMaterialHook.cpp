// GlowMaterialHook: the glow instance and the filter that shapes its features.
#include "sceneGraph/renderInstance/glowMaterialHook.h"

#include "materials/materialDefinition.h"
#include "materials/processedMaterial.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"

const MatInstanceHookType& GlowMaterialHook::Type()
{
   static const MatInstanceHookType type("Glow");
   return type;
}

GlowMaterialHook::GlowMaterialHook(BaseMatInstance* matInst)
{
   Material* material = matInst ? matInst->getMaterial() : nullptr;
   if (!material)
      return;
   mGlowMatInst = material->createMatInstance();
   if (!mGlowMatInst)
      return;
   mGlowMatInst->getFeaturesDelegate() = BaseMatInstance::MatFeaturesDelegate(&GlowMaterialHook::glowFilter);
   mGlowMatInst->init(matInst->getRequestedFeatures(), matInst->getVertexFormat());
}

GlowMaterialHook::~GlowMaterialHook()
{
   delete mGlowMatInst;
}

void GlowMaterialHook::glowFilter(ProcessedMaterial* mat, U32 stageNum, FeatureData& fd, const FeatureSet&)
{
   // Stages that do not glow still draw, in black, so that they hide the glow behind them.
   Material* material = mat ? mat->getMaterial() : nullptr;
   if (material && stageNum < Material::MAX_STAGES && !material->mGlow[stageNum])
      fd.features.addFeature(MFT_GlowMask);
   fd.features.removeFeature(MFT_Fog);
   fd.features.removeFeature(MFT_HDROut);
}
