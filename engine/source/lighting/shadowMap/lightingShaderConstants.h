// LightingShaderConstants: the constant handles of one light shader, resolved by name, that the light's
// shadow map and the deferred light bin fill. A reload of the shader resolves them again, so handles never
// outlive the compiled shader they came from.
#pragma once

#include "gfx/gfxShader.h"

class GFXShaderConstHandle;

class LightingShaderConstants
{
public:
   LightingShaderConstants() = default;
   ~LightingShaderConstants();
   LightingShaderConstants(const LightingShaderConstants&) = delete;
   LightingShaderConstants& operator=(const LightingShaderConstants&) = delete;

   /// Resolves every handle from the shader and follows its reloads; a different shader than before
   /// takes over the reload subscription. A null shader leaves every handle null.
   void init(GFXShader* shader);
   bool isInitialized() const { return mInit; }
   GFXShader* getShader() const { return mShader; }

   GFXShaderConstHandle* mLightParamsSC = nullptr;
   GFXShaderConstHandle* mLightSpotParamsSC = nullptr;
   GFXShaderConstHandle* mLightPositionSC = nullptr;
   GFXShaderConstHandle* mLightDiffuseSC = nullptr;
   GFXShaderConstHandle* mLightAmbientSC = nullptr;
   GFXShaderConstHandle* mLightInvRadiusSqSC = nullptr;
   GFXShaderConstHandle* mLightSpotDirSC = nullptr;
   GFXShaderConstHandle* mLightSpotAngleSC = nullptr;
   GFXShaderConstHandle* mShadowMapSC = nullptr;
   GFXShaderConstHandle* mShadowMapSizeSC = nullptr;
   GFXShaderConstHandle* mShadowSoftnessSC = nullptr;
   GFXShaderConstHandle* mWorldToLightProjSC = nullptr;
   GFXShaderConstHandle* mViewToLightProjSC = nullptr;
   GFXShaderConstHandle* mSplitStartSC = nullptr;
   GFXShaderConstHandle* mSplitEndSC = nullptr;
   GFXShaderConstHandle* mScaleXSC = nullptr;
   GFXShaderConstHandle* mScaleYSC = nullptr;
   GFXShaderConstHandle* mOffsetXSC = nullptr;
   GFXShaderConstHandle* mOffsetYSC = nullptr;
   GFXShaderConstHandle* mAtlasXOffsetSC = nullptr;
   GFXShaderConstHandle* mAtlasYOffsetSC = nullptr;
   GFXShaderConstHandle* mAtlasScaleSC = nullptr;
   GFXShaderConstHandle* mFadeStartLength = nullptr;
   GFXShaderConstHandle* mFarPlaneScalePSSM = nullptr;
   GFXShaderConstHandle* mOverDarkFactorPSSM = nullptr;
   GFXShaderConstHandle* mSplitFade = nullptr;
   GFXShaderConstHandle* mConstantSpecularPowerSC = nullptr;
   GFXShaderConstHandle* mTapRotationTexSC = nullptr;

private:
   void _onShaderReload();
   void resolve();

   GFXShaderRef mShader;
   bool mInit = false;
};
