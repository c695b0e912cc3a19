// Sun drawing: the corona billboard far along the light's direction, facing the camera, and the flare
// handed to its datablock each normal or reflection pass.
#include "environment/sun.h"

#include "environment/environmentRender.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"
#include "lighting/lightInfo.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

namespace
{
   /// Where a sun-fixed thing is drawn: nine tenths of the far distance from the camera, towards the sun.
   Point3F skyPoint(const SceneState* state, const LightInfo* light)
   {
      return state->getCameraPosition() - light->getDirection() * (state->getFarPlane() * 0.9f);
   }
}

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
   if (!mCoronaStateBlock.isNull() || !device)
      return;
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   desc.setAlphaTest(true, GFXCmpGreaterEqual, 1);
   desc.setZReadWrite(false, false);
   desc.setBlend(true, GFXBlendSrcColor, GFXBlendOne, GFXBlendOpAdd);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getWrapLinear();
   desc.samplers[0].textureColorOp = GFXTOPModulate;
   desc.samplers[0].colorArg1 = GFXTATexture;
   desc.samplers[0].colorArg2 = GFXTADiffuse;
   desc.samplers[0].alphaOp = GFXTOPModulate;
   desc.samplers[0].alphaArg1 = GFXTATexture;
   desc.samplers[0].alphaArg2 = GFXTADiffuse;
   mCoronaStateBlock = device->createStateBlock(desc);
}

bool Sun::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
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

   const EnvironmentRender::SavedMatrices saved(device);
   if (state->isReflectPass() && gClientSceneGraph)
      device->setProjectionMatrix(gClientSceneGraph->getViewProjection());
   device->setStateBlock(mCoronaStateBlock);

   // The quad lies in the camera's view plane: the world matrix's inverse rotation turns it to face us.
   MatrixF facing = device->getWorldMatrix();
   facing.inverse();
   facing.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   Point3F corners[4] = {Point3F(-s, 0.0f, -s), Point3F(s, 0.0f, -s), Point3F(s, 0.0f, s), Point3F(-s, 0.0f, s)};
   for (Point3F& corner : corners)
   {
      facing.mulV(corner);
      corner += centre;
   }

   PrimBuild::color(mCoronaUseLightColor ? mLightColor : mCoronaTint);
   device->setTexture(0, mCoronaTex);
   device->useGenericShaders(2);
   static const F32 uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
   PrimBuild::begin(GFXTriangleFan, 4);
   for (U32 i = 0; i < 4; ++i)
   {
      PrimBuild::texCoord2f(uv[i][0], uv[i][1]);
      PrimBuild::vertex3fv(corners[i]);
   }
   PrimBuild::end(false);
}
