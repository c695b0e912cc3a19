// Sun drawing: the corona billboard far along the light's direction, facing the camera, and the flare
// handed to its datablock each normal or reflection pass.
#include "environment/sun.h"

#include "environment/environmentRender.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

namespace
{
   /// Where a sun-fixed thing is drawn: nine tenths of the far distance from the camera, towards the sun.
   Point3F skyPoint(const SceneState* state, const LightInfo* light)
   {
      // The light's direction leads away from the sun, so subtracting it goes towards the sun.
      // With a far distance of 1000 the point lies 900 units out, still inside the far plane.
      return state->getCameraPosition() - light->getDirection() * (state->getFarPlane() * 0.9f);
   }
}

// Grows in step with the distance, so the apparent size does not depend on where the quad is
// placed. At distance 900, a viewport 1280 wide and scale 1, it is 900 / 2 * 0.5 = 225.
F32 Sun::coronaHalfSize(F32 distance, F32 viewportWidth) const
{
   return distance / (viewportWidth / 640.0f) * 0.5f * mCoronaScale;
}

void Sun::initCorona()
{
   if (isServerObject())
      return;
   if (!mCoronaTextureName.isEmpty())
      mCoronaTex.set(mCoronaTextureName, &GFXDefaultStaticDiffuseProfile, "CoronaTexture");
   GFXDevice* device = GFX;
   // Ghost updates call this repeatedly; the state block is made once, and a call without a device
   // leaves it for a later one.
   if (!mCoronaStateBlock.isNull() || !device)
      return;
   // The blend adds to what is already drawn, so black parts of the texture leave the sky
   // unchanged.
   mCoronaStateBlock =
      device->createStateBlock(EnvironmentRender::billboardStateDesc(GFXBlendSrcColor, GFXBlendOne));
}

bool Sun::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // Remembered before the tests below, so a repeated call with the same state and key submits
   // nothing twice.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;
   if (state->getScenePassType() != SceneState::DiffusePass && state->getScenePassType() != SceneState::ReflectPass)
      return false;

   if (mCoronaEnabled && !mCoronaTex.isNull())
      EnvironmentRender::submitSkyInstance(this, state, 5, ObjectRenderDelegate(this, &Sun::renderCorona));

   if (mFlareData)
   {
      mFlareState.fullBrightness = mBrightness;
      mFlareState.lightInfo = mLight;
      mFlareState.scale = mFlareScale;
      const Point3F position = skyPoint(state, mLight);
      mFlareState.lightMat.identity();
      mFlareState.lightMat.setPosition(position);
      const F32 distance = (position - state->getCameraPosition()).len();
      const F32 viewportWidth = F32(state->getViewport().extent.x);
      // The distance cancels out: a half size of 225 at 900 gives 0.25, which the vertical screen
      // scale turns into a size on screen.
      mFlareState.worldRadius =
         coronaHalfSize(distance, viewportWidth) / distance * state->getWorldToScreenScale().y;
      mFlareData->prepRender(state, &mFlareState);
   }
   return false;
}

void Sun::renderCorona(ObjectRenderInst*, SceneState* state, BaseMatInstance*)
{
   GFXDevice* device = GFX;
   if (!device || !state || mCoronaTex.isNull())
      return;
   const Point3F centre = skyPoint(state, mLight);
   const F32 distance = (centre - state->getCameraPosition()).len();
   const F32 s = coronaHalfSize(distance, F32(device->getViewport().extent.x));

   EnvironmentRender::drawFacingQuad(device, state, centre, s, mCoronaUseLightColor ? mLightColor : mCoronaTint,
                                     mCoronaTex, mCoronaStateBlock);
}
