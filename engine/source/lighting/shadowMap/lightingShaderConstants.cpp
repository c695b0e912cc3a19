// Resolving a light shader's constant handles, again after every reload.
#include "lighting/shadowMap/lightingShaderConstants.h"

#include "gfx/gfxShaderConstBuffer.h"

// Looks up a light shader's constants by name and keeps the handles current. init moves the reload
// subscription to the given shader and then resolves every name, and the reload signal runs the
// same lookup again. The destructor leaves the signal, since the shader can outlive this object
// and would otherwise call into freed memory.
LightingShaderConstants::~LightingShaderConstants()
{
   if (mShader)
      mShader->getReloadSignal().remove(this, &LightingShaderConstants::_onShaderReload);
   mShader = nullptr;
}

void LightingShaderConstants::init(GFXShader* shader)
{
   // The same shader keeps its one subscription, so repeated calls don't stack up callbacks; the
   // lookup still runs.
   if (mShader.getPointer() != shader)
   {
      // Unsubscribe before mShader is overwritten, as it is the only way to the old signal.
      if (mShader)
         mShader->getReloadSignal().remove(this, &LightingShaderConstants::_onShaderReload);
      mShader = shader;
      if (mShader)
         mShader->getReloadSignal().notify(this, &LightingShaderConstants::_onShaderReload);
   }
   resolve();
}

void LightingShaderConstants::_onShaderReload()
{
   resolve();
}

void LightingShaderConstants::resolve()
{
   GFXShader* shader = mShader;
   // Without a shader each lookup gives null, so no handle of an earlier shader survives.
   auto handle = [shader](const char* name) { return shader ? shader->getShaderConstHandle(name) : nullptr; };
   mLightParamsSC = handle("$lightParams");
   mLightSpotParamsSC = handle("$lightSpotParams");
   mLightPositionSC = handle("$inLightPos");
   mLightDiffuseSC = handle("$inLightColor");
   mLightAmbientSC = handle("$ambient");
   mLightInvRadiusSqSC = handle("$inLightInvRadiusSq");
   mLightSpotDirSC = handle("$inLightSpotDir");
   mLightSpotAngleSC = handle("$inLightSpotAngle");
   mShadowMapSC = handle("$shadowMap");
   mShadowMapSizeSC = handle("$shadowMapSize");
   mShadowSoftnessSC = handle("$shadowSoftness");
   mWorldToLightProjSC = handle("$worldToLightProj");
   mViewToLightProjSC = handle("$viewToLightProj");
   mSplitStartSC = handle("$splitDistStart");
   mSplitEndSC = handle("$splitDistEnd");
   mScaleXSC = handle("$scaleX");
   mScaleYSC = handle("$scaleY");
   mOffsetXSC = handle("$offsetX");
   mOffsetYSC = handle("$offsetY");
   mAtlasXOffsetSC = handle("$atlasXOffset");
   mAtlasYOffsetSC = handle("$atlasYOffset");
   mAtlasScaleSC = handle("$atlasScale");
   mFadeStartLength = handle("$fadeStartLength");
   mFarPlaneScalePSSM = handle("$farPlaneScalePSSM");
   mOverDarkFactorPSSM = handle("$overDarkPSSM");
   mSplitFade = handle("$splitFade");
   mConstantSpecularPowerSC = handle("$constantSpecularPower");
   mTapRotationTexSC = handle("$gTapRotationTex");
   mInit = true;
}
