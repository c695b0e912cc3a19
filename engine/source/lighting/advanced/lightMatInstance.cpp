// LightMatInstance: the lit state blocks and the extra darkening pass of a deferred light's material.
#include "lighting/advanced/lightMatInstance.h"

#include "gfx/gfxDevice.h"
#include "lighting/lightMapParams.h"
#include "materials/materialParameters.h"
#include "materials/processedMaterial.h"
#include "materials/renderPassData.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"

// Gives a light's material three prepared state blocks and decides, pass by pass, which one is
// bound. init derives them from pass 0 of the processed material, so it must succeed before
// setupPass has any to bind. setupPass is called repeatedly for one light: the first call takes
// the base pass, the next may add the darkening pass, and the one after that is handed back to the
// base class.
LightMatInstance::LightMatInstance(Material& material) : MatInstance(material)
{
}

bool LightMatInstance::init(const FeatureSet& features, const GFXVertexLayout* vertexFormat)
{
   // Cleared before anything can fail, so a repeated init that fails leaves no earlier block for
   // setupPass to bind.
   for (GFXStateBlockRef& block : mLitState)
      block = nullptr;
   if (!Parent::init(features, vertexFormat))
      return false;
   RenderPassData* pass = mProcessedMaterial ? mProcessedMaterial->getPass(0) : nullptr;
   if (!pass || !GFX)
      return false;

   mLightMapParamsSC = getMaterialParameterHandle("$lightMapParams");

   GFXStateBlockDesc desc;
   if (pass->mRenderStates[0])
      desc = pass->mRenderStates[0]->getDesc();

   GFXStateBlockDesc litState = desc;
   litState.separateAlphaBlendDefined = true;
   litState.separateAlphaBlendEnable = false;
   // 3 covers both marks, 1 and 2; the stencil function and reference still come from pass 0.
   litState.stencilMask = 3;
   mLitState[StaticLightNonLMGeometry] = GFX->createStateBlock(litState);

   litState.stencilMask = 1;
   mLitState[StaticLightLMGeometry] = GFX->createStateBlock(litState);

   // The light buffer is multiplied by the shader's output; its alpha takes the output added.
   GFXStateBlockDesc darken = desc;
   // With an adding blend op, a buffer colour of 0.8 under an output of 0.5 becomes 0.8 * 0.5 =
   // 0.4; white output changes nothing.
   darken.blendSrc = GFXBlendZero;
   darken.blendDest = GFXBlendSrcColor;
   darken.separateAlphaBlendDefined = true;
   darken.separateAlphaBlendEnable = true;
   darken.separateAlphaBlendSrc = GFXBlendOne;
   darken.separateAlphaBlendDest = GFXBlendOne;
   darken.separateAlphaBlendOp = GFXBlendOpAdd;
   darken.stencilMask = 2;
   mLitState[DynamicLight] = GFX->createStateBlock(darken);
   return true;
}

bool LightMatInstance::setupPass(const SceneState* state, const SceneDrawData& sgData)
{
   if (!mProcessedMaterial || mProcessedMaterial->getNumPasses() == 0)
      return false;

   LightInfo* light = sgData.lights[0];
   const LightMapParams* params = light ? light->getExtended<LightMapParams>() : nullptr;
   if (!params)
      return Parent::setupPass(state, sgData);

   bool result;
   if (mCurPass < 0)
   {
      mInternalPass = false;
      result = Parent::setupPass(state, sgData);
   }
   else
   {
      if (mInternalPass || !params->representedInLightmap)
         return Parent::setupPass(state, sgData);
      // One more pass with the same shader: the darkening of the lightmapped surfaces.
      mInternalPass = true;
      // Parent::setupPass is skipped here, so mCurPass stays put and the base class continues from
      // it on the next call.
      result = true;
   }
   if (!result)
      return false;

   // Written in both passes, so a normal pass gets white and not the darkening colour left by an
   // earlier light.
   if (mLightMapParamsSC && mLightMapParamsSC->isValid())
      if (MaterialParameters* parameters = getMaterialParameters())
         parameters->set(mLightMapParamsSC, mInternalPass ? params->shadowDarkenColor : ColorF(1.0f, 1.0f, 1.0f, 1.0f));

   const U32 litState = mInternalPass                    ? DynamicLight
                        : !params->representedInLightmap ? StaticLightNonLMGeometry
                                                         : StaticLightLMGeometry;
   // Bound after Parent::setupPass, so this block replaces whatever state the base class has set.
   if (mLitState[litState])
      GFX->setStateBlock(mLitState[litState]);
   return result;
}
