// ScatterSky drawing: the dome through the scattering shader, the night cube map, the debug ring, the
// flare by day and the moon billboard by night.
#include "environment/scatterSky.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "environment/environmentRender.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/primBuilder.h"
#include "gfx/sim/gfxStateBlockData.h"
#include "lighting/lightInfo.h"
#include "materials/shaderData.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cmath>

namespace
{
   /// The dome reaches the top of the atmosphere: the planet's radius plus 200,000 units.
   constexpr F32 DomeFarDistance = 6578000.0f;

   /// Position, normal and packed colour, built once and shared by every sky.
   const GFXVertexLayout& domeLayout()
   {
      // The function-local static runs this lambda on the first call only, so the address that
      // initVertexBuffers hands to the vertex buffer stays valid until the program shuts down.
      static GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.initPNC();
         return made;
      }();
      return layout;
   }
}

// renderSky calls this while either buffer is null. The counts are stored before the locks, so the
// draw call uses the sizes the buffers were created with. Without a device nothing changes and a
// later call can try again.
void ScatterSky::initVertexBuffers()
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   mVertexCount = DomeVertexCount;
   mVertexBuffer.set(device, DomeVertexCount, &domeLayout(), sizeof(DomeVertex), GFXBufferTypeStatic);
   auto* vertices = mVertexBuffer.isNull() ? nullptr : static_cast<DomeVertex*>(mVertexBuffer->lock(0, DomeVertexCount));
   if (vertices)
   {
      DomeVertex* out = vertices;
      for (U32 i = 0; i < DomeRings; ++i)
         for (U32 j = 0; j < DomeRingPoints; ++j)
         {
            *out = DomeVertex{};
            // i steps by π/120 and j by π/10, so ring 2, point 5 is domePoint(π/60, π/2). The
            // vertex was value-initialised just before; only its point is written here.
            out->point = domePoint(F32(i) * 0.02617993950843811f, F32(j) * 0.3141592741012573f);
            ++out;
         }
      mVertexBuffer->unlock();
   }

   mPrimitiveCount = DomePrimitiveCount;
   mPrimitiveBuffer.set(device, DomeIndexCount, 0, GFXBufferTypeStatic);
   U16* indices = mPrimitiveBuffer.isNull() ? nullptr : mPrimitiveBuffer->lock(0, DomeIndexCount);
   if (indices)
   {
      // With n points in a ring the strip runs 0, n, 1, n + 1 and so on, passing from ring to ring
      // without a restart. The largest index, DomeIndexCount / 2 - 1 + n, must stay below
      // DomeVertexCount and fit in 16 bits.
      for (U32 k = 0; k < DomeIndexCount / 2; ++k)
      {
         *indices++ = U16(k);
         *indices++ = U16(k + DomeRingPoints);
      }
      mPrimitiveBuffer->unlock();
   }
}

// May run again after a failure: renderSky retries while the shader, the state block or the
// constant buffer is missing. A state block that was already made is kept.
bool ScatterSky::_initShader()
{
   ShaderData* data = nullptr;
   if (!Sim::findObject("ScatterSkyShaderData", data) || !data)
   {
      Con::warnf("ScatterSky::_initShader - failed to locate shader ScatterSkyShaderData!");
      return false;
   }
   mShader = data->getShader();
   if (!mShader)
      return false;

   if (mStateBlock.isNull())
   {
      GFXStateBlockData* blockData = nullptr;
      if (!Sim::findObject("ScatterSkySBData", blockData) || !blockData)
         Con::warnf("ScatterSky::_initShader - failed to locate ScatterSkySBData!");
      else if (GFXDevice* device = GFX)
         mStateBlock = device->createStateBlock(blockData->getState());
      if (mStateBlock.isNull())
         return false;
   }

   // The buffer and the handles below all come from this mShader, so switching to another shader
   // means fetching them again together.
   mShaderConsts = mShader->allocConstBuffer();
   mModelViewProjSC = mShader->getShaderConstHandle("$modelView");
   mMiscSC = mShader->getShaderConstHandle("$misc");
   mSphereRadiiSC = mShader->getShaderConstHandle("$sphereRadii");
   mScatteringCoefficientsSC = mShader->getShaderConstHandle("$scatteringCoeffs");
   mCamPosSC = mShader->getShaderConstHandle("$camPos");
   mLightDirSC = mShader->getShaderConstHandle("$lightDir");
   mPixLightDirSC = mShader->getShaderConstHandle("$pLightDir");
   mNightColorSC = mShader->getShaderConstHandle("$nightColor");
   mInverseWavelengthSC = mShader->getShaderConstHandle("$invWaveLength");
   mNightInterpolantAndExposureSC = mShader->getShaderConstHandle("$nightInterpAndExposure");
   mUseCubemapSC = mShader->getShaderConstHandle("$useCubemap");
   return true;
}

void ScatterSky::findNightCubemap()
{
   CubemapData* cubemap = nullptr;
   // A name that matches no CubemapData stores null instead of keeping the previous object.
   mNightCubemapObject = Sim::findObject(mNightCubemapName.utf8(), cubemap) ? cubemap : nullptr;
}

// Draws nothing when an override material is passed. The shader, state block and buffers are made
// here if they are still missing.
void ScatterSky::renderSky(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFX;
   if (overrideMat || !device || !state)
      return;
   if ((!mShader || mStateBlock.isNull() || mShaderConsts.isNull()) && !_initShader())
      return;
   if (mVertexBuffer.isNull() || mPrimitiveBuffer.isNull())
      initVertexBuffers();

   const EnvironmentRender::SavedMatrices saved(device);
   device->setShader(mShader);
   device->setShaderConstBuffer(mShaderConsts);

   // The dome is drawn around the camera out to the top of the atmosphere, whatever the scene's far plane.
   Frustum frustum = state->getFrustum();
   // The frustum is a local copy, so moving its far distance leaves the scene's own frustum alone.
   frustum.setFarDist(DomeFarDistance);
   MatrixF modelView;
   frustum.getProjectionMatrix(modelView);
   MatrixF worldToCamera = frustum.getTransform();
   worldToCamera.inverse();
   // Clearing the translation after the inverse leaves only the view rotation, which keeps the
   // dome centred on the camera however far it travels. modelView already holds the projection and
   // is multiplied by this rotation next.
   worldToCamera.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   modelView.mul(worldToCamera);

   // This one pointer decides both the $useCubemap constant and what is bound to texture unit 0,
   // which keeps the two in step.
   CubemapData* cubemap = mUseNightCubemap ? getNightCubemap() : nullptr;
   const F32 useCubemap = cubemap ? 1.0f : 0.0f;

   mShaderConsts->set(mModelViewProjSC, modelView, GFXSCT_Float4x4);
   // The last component is a ready-made quotient: mScale 2 and mRayleighScaleDepth 0.25 give 8.
   // The depth must not be zero.
   mShaderConsts->set(mMiscSC, Point4F(1.0f, 1.0f, mScale, mScale / mRayleighScaleDepth));
   mShaderConsts->set(mSphereRadiiSC, Point4F(mOuterRadius, mOuterRadius * mOuterRadius, mInnerRadius,
                                              mInnerRadius * mInnerRadius));
   // mSkyBrightness scales only the first and third components; the two 4Pi values go in unscaled.
   mShaderConsts->set(mScatteringCoefficientsSC, Point4F(mRayleighScattering * mSkyBrightness, mRayleigh4Pi,
                                                         mMieScattering * mSkyBrightness, mMie4Pi));
   mShaderConsts->set(mCamPosSC, Point3F(0.0f, 0.0f, 1.0f));
   mShaderConsts->set(mLightDirSC, mLightDirection);
   mShaderConsts->set(mPixLightDirSC, mLightDirection);
   mShaderConsts->set(mNightColorSC, mNightColor);
   // The shader gets reciprocals, so an entry of 0.5 arrives as 2 and no entry of mWavelength4 may
   // be zero.
   mShaderConsts->set(mInverseWavelengthSC,
                      Point4F(1.0f / mWavelength4[0], 1.0f / mWavelength4[1], 1.0f / mWavelength4[2], 1.0f));
   // Exposure travels in x and the night blend in y, which is not the order in which the
   // constant's name reads.
   mShaderConsts->set(mNightInterpolantAndExposureSC, Point2F(mExposure, mNightBlend));
   mShaderConsts->set(mUseCubemapSC, useCubemap);

   if (GFXDevice::smWireframe)
   {
      // desc is a copy, so the cached mStateBlock keeps its fill mode and normal drawing resumes
      // as soon as wireframe is switched off.
      GFXStateBlockDesc desc = mStateBlock->getDesc();
      desc.fillMode = GFXFillWireframe;
      device->setStateBlock(device->createStateBlock(desc));
   }
   else
      device->setStateBlock(mStateBlock);

   if (cubemap)
   {
      // The cube map is built at the first draw that needs it.
      if (!cubemap->getCubemap())
         cubemap->createMap();
      device->setCubeTexture(0, cubemap->getCubemap());
   }
   else
      device->setCubeTexture(0, nullptr);

   device->setVertexBuffer(mVertexBuffer);
   device->setPrimitiveBuffer(mPrimitiveBuffer);
   device->drawIndexedPrimitive(GFXTriangleStrip, 0, 0, mVertexCount, 0, mPrimitiveCount);
}

void ScatterSky::debugRender(ObjectRenderInst*, SceneState* state, BaseMatInstance*)
{
   GFXDevice* device = GFX;
   if (!device || !state)
      return;
   GFXStateBlockDesc desc;
   desc.fillMode = GFXFillSolid;
   // With depth reading and writing off, the line shows over what is already drawn and leaves the
   // depth buffer as it was.
   desc.setZReadWrite(false, false);
   desc.setBlend(false);
   device->setStateBlock(device->createStateBlock(desc));
   device->useGenericShaders(0);

   PrimBuild::color3i(255, 0, 255);
   PrimBuild::begin(GFXLineStrip, mSkySamplePoints.size());
   // Taken by value, so normalising the point does not alter the stored sample.
   for (Point3F point : mSkySamplePoints)
   {
      point.normalize();
      // Only the sample's direction counts: (0, 0, 2) seen from a camera at (10, 0, 0) is drawn at
      // (10, 0, 500).
      PrimBuild::vertex3fv(point * 500.0f + state->getCameraPosition());
   }
   PrimBuild::end(false);
}

void ScatterSky::initMoon()
{
   if (isServerObject())
      return;
   // An empty name leaves mMoonTex as it is; while that is null, prepRenderImage queues no moon.
   if (!mMoonTextureName.isEmpty())
      mMoonTex.set(mMoonTextureName, &GFXDefaultStaticDiffuseProfile, "MoonTexture");
   GFXDevice* device = GFX;
   if (mMoonStateBlock.isNull() && device)
      mMoonStateBlock =
         device->createStateBlock(EnvironmentRender::billboardStateDesc(GFXBlendSrcAlpha, GFXBlendInvSrcAlpha));
}

// Queues the drawing instead of doing it, and returns false on all paths. Passes other than
// diffuse and reflection are ignored.
bool ScatterSky::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   if (state->getScenePassType() != SceneState::DiffusePass && state->getScenePassType() != SceneState::ReflectPass)
      return false;
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   // Stored before the visibility test, so a repeated call with the same state and key stops early
   // even when the sky was not visible.
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;

   EnvironmentRender::submitSkyInstance(this, state, 10, ObjectRenderDelegate(this, &ScatterSky::renderSky));
   if (Con::getBoolVariable("$ScatterSky::debug"))
   {
      if (RenderPassManager* pass = state->getRenderPass())
      {
         ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
         inst->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
         inst->renderDelegate = ObjectRenderDelegate(this, &ScatterSky::debugRender);
         pass->addInst(inst);
      }
   }

   // The flare stops only at full night and the moon starts as soon as the blend leaves zero. A
   // blend of 0 allows the flare alone, 0.4 allows both and 1 allows the moon alone.
   if (mFlareData && mNightBlend != 1.0f)
   {
      mFlareState.scale = mFlareScale;
      mFlareState.fullBrightness = mBrightness;
      mFlareState.lightInfo = mLight;
      mFlareState.lightMat.identity();
      // The flare sits against the light's direction, just inside the far plane: with the camera
      // at the origin, a far plane of 1000 and direction (0, 0, -1) it lands at (0, 0, 900).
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
   // With a unit moon direction, a far plane of 1000, a viewport 1280 wide and mMoonScale 0.2,
   // distance is 500 and s is 500 / 2 * 0.5 * 0.2 = 25. Since s grows with distance and shrinks
   // with viewport width, the moon's size in pixels depends on neither.
   const F32 s = distance / (F32(device->getViewport().extent.x) / 640.0f) * 0.5f * mMoonScale;
   // The night blend is the alpha, so the moon fades in as night comes on.
   EnvironmentRender::drawFacingQuad(device, state, centre, s, ColorF(1.0f, 1.0f, 1.0f, mNightBlend), mMoonTex,
                                     mMoonStateBlock);
}
