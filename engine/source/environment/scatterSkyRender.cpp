// ScatterSky drawing: the flare by day and the moon billboard by night.
#include "environment/scatterSky.h"

#include "environment/environmentRender.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "sceneGraph/sceneState.h"

void ScatterSky::initMoon()
{
   if (isServerObject())
      return;
   if (!mMoonTextureName.isEmpty())
      mMoonTex.set(mMoonTextureName, &GFXDefaultStaticDiffuseProfile, "MoonTexture");
   GFXDevice* device = GFX;
   if (mMoonStateBlock.isNull() && device)
      mMoonStateBlock =
         device->createStateBlock(EnvironmentRender::billboardStateDesc(GFXBlendSrcAlpha, GFXBlendInvSrcAlpha));
}

bool ScatterSky::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   if (state->getScenePassType() != SceneState::DiffusePass && state->getScenePassType() != SceneState::ReflectPass)
      return false;
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;

   if (mFlareData && mNightBlend != 1.0f)
   {
      mFlareState.scale = mFlareScale;
      mFlareState.fullBrightness = mBrightness;
      mFlareState.lightInfo = mLight;
      mFlareState.lightMat.identity();
      mFlareState.lightMat.setPosition(state->getCameraPosition() -
                                       mLight->getDirection() * (state->getFarPlane() * 0.9f));
      mFlareData->prepRender(state, &mFlareState);
   }

   if (mNightBlend > 0.0f && mMoonEnabled && !mMoonTex.isNull())
      EnvironmentRender::submitSkyInstance(this, state, 5, ObjectRenderDelegate(this, &ScatterSky::renderMoon));
   return false;
}

void ScatterSky::renderMoon(ObjectRenderInst*, SceneState* state, BaseMatInstance*)
{
   GFXDevice* device = GFX;
   if (!device || !state || mMoonTex.isNull())
      return;
   const Point3F centre = state->getCameraPosition() - mMoonDirection * (state->getFarPlane() * 0.5f);
   const F32 distance = (centre - state->getCameraPosition()).len();
   const F32 s = distance / (F32(device->getViewport().extent.x) / 640.0f) * 0.5f * mMoonScale;
   EnvironmentRender::drawFacingQuad(device, state, centre, s, ColorF(1.0f, 1.0f, 1.0f, mNightBlend), mMoonTex,
                                     mMoonStateBlock);
}
