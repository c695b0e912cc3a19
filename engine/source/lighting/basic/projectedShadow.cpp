// Projected shadows: light direction and strength, the shadow camera, the decal under the object and the
// orthographic render of the object into the decal's texture.
#include "lighting/basic/projectedShadow.h"

#include "V3D/decal/decalManager.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialManager.h"
#include "materials/materialParameters.h"
#include "math/mathUtils.h"
#include "math/mSphere.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cmath>

namespace
{
   constexpr U32 MaxShadowLights = 4;
   constexpr F32 FadeCutoff = 0.0001f;

   /// Turns the shadow camera from looking along y to the orientation its orthographic pass expects.
   const MatrixF& shadowCameraRotation()
   {
      static const MatrixF rotation(Point3F(0.0f, -1.5707964f, 0.0f));
      return rotation;
   }

   /// The unit axis of the vector's smallest absolute component.
   Point3F smallestAxis(const Point3F& v)
   {
      const F32 x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
      // Ties fall through to a later axis: for (0, 0, -1) x and y are equal, so the y axis is
      // chosen.
      if (x < y && x < z)
         return Point3F(1.0f, 0.0f, 0.0f);
      if (y <= x && y < z)
         return Point3F(0.0f, 1.0f, 0.0f);
      return Point3F(0.0f, 0.0f, 1.0f);
   }

   // The floor stays above zero, so a light beyond its range still adds a trace of direction
   // instead of dropping out.
   F32 clampUnit(F32 v) { return std::clamp(v, 0.00001f, 1.0f); }

   constexpr S32 DefaultShadowSize = 256;
   constexpr F32 DefaultFilterDistance = 40.0f;

   SimObjectPtr<RenderPassManager>& cachedShadowPass()
   {
      static SimObjectPtr<RenderPassManager> pass;
      return pass;
   }

   /// The decal's material instance: the shadow's own custom material, or the warning material when the
   /// game defines none; null when neither exists.
   BaseMatInstance* createShadowMaterial()
   {
      MaterialManager* materials = MaterialManager::get();
      CustomMaterial* custom = nullptr;
      BaseMatInstance* instance = nullptr;
      if (Sim::findObject("BL_ProjectedShadowMaterial", custom) && custom)
         instance = custom->createMatInstance();
      else
         instance = materials->createMatInstance("WarningMaterial");
      // The instance is drawn on decal geometry, so it is set up with the decal vertex layout.
      if (instance)
         instance->init(materials->getDefaultFeatures(), getDecalVertexLayout());
      return instance;
   }

   /// The device's projection and world matrix, put back when the shadow's render is over.
   struct SavedProjection
   {
      F32 left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f, nearPlane = 0.0f, farPlane = 0.0f;
      bool ortho = false;
      MatrixF world;

      // Captures the state on construction, so it has to be created before the shadow pass changes
      // the projection or the world matrix.
      explicit SavedProjection(GFXDevice* device) : world(device->getWorldMatrix())
      {
         device->getFrustum(&left, &right, &bottom, &top, &nearPlane, &farPlane, &ortho);
      }
      void restore(GFXDevice* device) const
      {
         // The same six planes describe different projections in the two calls, so the saved flag
         // decides which one puts them back.
         if (ortho)
            device->setOrtho(left, right, bottom, top, nearPlane, farPlane);
         else
            device->setFrustum(left, right, bottom, top, nearPlane, farPlane);
         device->setWorldMatrix(world);
      }
   };
}

// The object must not be null, as it is read right here. mShapeBase stays null for objects that
// are not ShapeBase, and the later code then falls back to default shadow settings.
ProjectedShadow::ProjectedShadow(SceneObject* object)
    : mLastScale(object->getScale()), mLastPos(object->getRenderPosition()), mParentObject(object),
      mShapeBase(dynamic_cast<ShapeBase*>(object))
{
   mDecalData = new DecalData;
   mDecalData->screenStartRadius = 200.0f;
   mDecalData->screenEndRadius = 35.0f;
   mDecalData->material = "BL_ProjectedShadowMaterial";
   mDecalData->matInst = createShadowMaterial();
   GFXDevice::getDeviceEventSignal().notify(this, &ProjectedShadow::_onDeviceEvent, 0.5f);
}

ProjectedShadow::~ProjectedShadow()
{
   // Unsubscribed first, so no device event can reach a half-destroyed shadow. The decal goes
   // next, because it points at both the decal data and the shadow texture freed below.
   GFXDevice::getDeviceEventSignal().remove(this, &ProjectedShadow::_onDeviceEvent);
   _releaseDecal();
   delete mDecalData;
   mShadowTexture.free();
   mRenderTarget = nullptr;
}

RenderPassManager* ProjectedShadow::init()
{
   SimObjectPtr<RenderPassManager>& cached = cachedShadowPass();
   // The cached pointer is a SimObjectPtr, which clears itself when the pass object is deleted;
   // the lookup by name then runs again.
   if (RenderPassManager* pass = cached.getObject())
      return pass;
   RenderPassManager* pass = nullptr;
   if (!Sim::findObject("BL_ProjectedShadowRPM", pass) || !pass)
   {
      Con::errorf("ProjectedShadow::init() - 'BL_ProjectedShadowRPM' not initialized");
      return nullptr;
   }
   cached = pass;
   return pass;
}

GFXTexHandle ProjectedShadow::_getDepthTarget(U32 width, U32 height)
{
   GFXTexHandle depth;
   if (GFX && width > 0 && height > 0)
      depth.set(width, height, GFXFormatD24S8, &BLProjectedShadowZProfile, "ProjectedShadow::_getDepthTarget()", 1,
                0);
   return depth;
}

bool ProjectedShadow::_onDeviceEvent(GFXDeviceEventType event)
{
   // Only the destruction of the device matters here. The null checks in _renderToTexture make the
   // target and texture anew when they are next needed.
   if (event == DeviceDestroyed)
   {
      mRenderTarget = nullptr;
      mShadowTexture.free();
   }
   return true;
}

void ProjectedShadow::_freeTexture()
{
   // The target is kept for the next render, but not what it drew into: the texture (back in the pool,
   // perhaps someone else's next) and the depth buffer leave its slots with it.
   if (mRenderTarget)
      mRenderTarget->detachAll();
   mShadowTexture.free();
}

void ProjectedShadow::_releaseDecal()
{
   // The pointer is cleared even when there is no decal manager left to remove the decal from.
   if (mDecalInstance)
      if (DecalManager* decals = DecalManager::get())
         decals->removeDecal(mDecalInstance);
   mDecalInstance = nullptr;
}

// The cheap test ahead of update(): each refusal for fading, missing decal data or small size on
// screen also gives the texture back.
bool ProjectedShadow::shouldRender(const SceneState* state)
{
   if (!mParentObject->getSceneManager())
      return false;
   if (mShapeBase && mShapeBase->getFadeVal() < FadeCutoff)
   {
      _freeTexture();
      return false;
   }
   if (!mDecalData)
   {
      _freeTexture();
      return false;
   }
   // Without a decal there is no size on screen to measure, so the answer is yes and update() gets
   // the chance to create one.
   if (!mDecalInstance)
      return true;
   // Worth drawing while the decal covers at least its end radius in pixels; below that it has
   // faded out.
   if (mDecalInstance->calcEndPixRadius(state->getViewport().extent) <= mDecalInstance->calcPixelSize(state))
      return true;
   _freeTexture();
   return false;
}

bool ProjectedShadow::update(const SceneState* state)
{
   // update() decides and render() obeys: a failed decal update clears this flag, and render()
   // then does nothing.
   mWantsRender = true;
   if (!_updateDecal(state))
   {
      _freeTexture();
      mWantsRender = false;
      return false;
   }
   mScore = _calcScore(state);

   // Without a material there are no shader parameters to set, but the shadow still counts as
   // updated.
   BaseMatInstance* mat = mDecalData->matInst;
   if (!mat)
      return true;
   // Handles are looked up once and kept, and fetched again only when they are missing or no
   // longer valid.
   if (!mCasterPositionSC || !mCasterPositionSC->isValid())
      mCasterPositionSC = mat->getMaterialParameterHandle("$shadowCasterPosition");
   if (!mShadowLengthSC || !mShadowLengthSC->isValid())
      mShadowLengthSC = mat->getMaterialParameterHandle("$shadowLength");
   if (MaterialParameters* params = mat->getMaterialParameters())
   {
      params->set(mCasterPositionSC, mParentObject->getRenderPosition());
      params->set(mShadowLengthSC, mShadowLen * 0.25f);
   }
   return true;
}

F32 ProjectedShadow::_calcScore(const SceneState* state) const
{
   if (!mDecalInstance)
      return 0.0f;
   const F32 pixelRadius = mDecalInstance->calcPixelSize(state);
   const U32 sinceRender = Platform::getVirtualMilliseconds() - mLastRenderTime;
   // Size on screen relative to the start radius, plus one point for each whole second since the
   // last render. With a start radius of 200, a shadow of 100 pixels last drawn 2500 ms ago scores
   // 0.5 + 2 = 2.5.
   return pixelRadius / mDecalData->screenStartRadius + F32(sinceRender / 1000);
}

bool ProjectedShadow::_updateDecal(const SceneState* state)
{
   PROFILE_SCOPE(ProjectedShadow_UpdateDecal);

   LightManager* lm = state->getLightManager();
   if (!lm)
      return false;

   // All slots start out null, and the loop below stops at the first empty one.
   LightInfo* lights[MaxShadowLights] = {};
   lm->setupLightsForSphere(nullptr, mParentObject->getWorldSphere(), MaxShadowLights);
   lm->getBestLights(lights, MaxShadowLights);
   lm->resetLights();

   const Point3F objPos = mParentObject->getRenderPosition();
   Point3F lightDir(0.0f, 0.0f, 0.0f);
   F32 strength = 0.0f;
   bool anyLight = false;
   for (LightInfo* light : lights)
   {
      if (!light)
         break;
      if (!light->castShadows)
         continue;
      anyLight = true;
      // A point light's vector runs from the light to the object and keeps its length; other
      // lights give their direction.
      const Point3F d = light->type == LightInfo::Point ? objPos - light->getPosition() : light->getDirection();
      const F32 r = light->range.x;
      const F32 q = d.lenSquared();
      // The direction weight falls to its floor at the full range, the strength already at about
      // 0.71 of it. With range 10 and distance 5, q is 25, the weight 0.75 and the strength 1 -
      // 25/50 = 0.5.
      const F32 a = clampUnit(1.0f - q / (r * r));
      if (light->type == LightInfo::Vector)
         strength = std::max(strength, 1.0f);
      else
         strength = std::max(strength, clampUnit(1.0f - q / (0.5f * r * r)));
      lightDir += d * a;
   }
   // Lights that cast no shadow give no direction, and lights on opposite sides can cancel out: with no
   // direction left there is nothing to orient the shadow camera by.
   if (!anyLight || lightDir.lenSquared() == 0.0f)
      return false;
   lightDir.normalize();
   mStrength = strength;

   const Point3F scale = mParentObject->getScale();
   // Compared before the stored values are overwritten below; the other way round, nothing would
   // ever count as changed.
   const bool changed = lightDir != mLastLightDir || objPos != mLastPos || scale != mLastScale;
   mLastLightDir = lightDir;
   mLastPos = objPos;
   mLastScale = scale;

   // The axis least aligned with the light cannot be parallel to it, so the cross product never
   // vanishes. For (0, 0, -1) the axis is y and the tangent is (-1, 0, 0).
   Point3F tangent = mCross(smallestAxis(lightDir), lightDir);
   tangent.normalizeSafe();

   const Box3F& objBox = mParentObject->getObjBox();
   const Point3F boxCenter = objBox.getCenter();

   // The camera stands back along the light from the object; the radius is the previous update's, so a
   // resized object settles one frame later.
   MatrixF shadow = MathUtils::createOrientFromDir(lightDir);
   // Ten radii back matches the far plane of twenty radii in _renderToTexture, which places the
   // object about midway through the depth range.
   shadow.setPosition(objPos + boxCenter - lightDir * (mRadius * 10.0f + 0.001f));
   shadow.mul(shadowCameraRotation());
   // Inverted because the render needs the world-to-camera matrix, not the camera's placement.
   shadow.inverse();
   mShadowMatrix = shadow;

   Point3F center;
   mParentObject->getRenderTransform().mulP(boxCenter, &center);
   Point3F extent = objBox.maxExtents - objBox.minExtents;
   extent.convolve(scale);
   // Half the diagonal of the scaled box: sides of 2, 2 and 1 give a length of 3 and a radius of
   // 1.5, so the decal's size becomes 3 before any adjustment by the shape data.
   mRadius = 0.5f * extent.len();
   const ShapeBaseData* shapeData = mShapeBase ? mShapeBase->getShapeData() : nullptr;
   if (shapeData)
      mRadius *= shapeData->shadowSphereAdjust;

   DecalManager* decals = DecalManager::get();
   if (!decals)
      return false;
   // The decal is created once and then reused; the assignments below refresh it on every update,
   // so a moving object drags its decal along.
   if (!mDecalInstance)
      mDecalInstance = decals->addDecal(center, lightDir, tangent, mDecalData, 1.0f, 0, 13);
   if (!mDecalInstance)
      return false;

   mDecalInstance->visibility = strength;
   mDecalInstance->size = mRadius * 2.0f;
   mDecalInstance->normal = -lightDir;
   mDecalInstance->tangent = -tangent;
   mDecalInstance->rotAroundNormal = 0.0f;
   mDecalInstance->position = center;
   mDecalInstance->data = mDecalData;

   // The decal's whole size as the sphere's radius: generous, so a shadow at the edge of the view is kept.
   const bool inView = state->getFrustum().sphereInFrustum(mDecalInstance->position, mDecalInstance->size);
   // An unseen shadow is dropped only if nothing moved. After a change the work goes on, so that
   // the decal's clipped geometry follows the object even off screen.
   if (!inView && !changed)
      return false;

   // With a z scale of 2 and no shape data this is 20, and update() hands a quarter of it, 5, to
   // the material.
   mShadowLen = scale.z * (shapeData ? shapeData->shadowProjectionDistance : 10.0f);
   // Half the average of the two horizontal sides: 2 and 4 give 1.5.
   const F32 width = ((objBox.maxExtents.x - objBox.minExtents.x) + (objBox.maxExtents.y - objBox.minExtents.y)) *
                     0.25f;
   bool result = true;
   // Clipping is repeated only after a change in light, position or scale; otherwise the earlier
   // geometry still fits.
   if (changed)
   {
      const Point2F clipDepth(mShadowLen, width);
      result = decals->clipDecal(mDecalInstance, nullptr, &clipDepth);
   }
   decals->notifyDecalModified(mDecalInstance);
   return result;
}

void ProjectedShadow::render(F32 cameraDistance, const SceneState* renderState)
{
   if (mWantsRender)
      _renderToTexture(cameraDistance, renderState);
}

void ProjectedShadow::_renderToTexture(F32 camDist, const SceneState* diffuseState)
{
   PROFILE_SCOPE(ProjectedShadow_RenderToTexture);
   GFXDevice* device = GFX;
   SceneGraph* graph = gClientSceneGraph;
   if (!device || !graph || !diffuseState)
      return;
   RenderPassManager* pass = init();
   // An object without extent has no view to draw: its projection would have no width.
   if (!pass || !(mRadius > 0.0f))
      return;
   // From here on, each way out has to restore the projection and close this debug event; the
   // returns above happen before either is touched.
   device->enterDebugEvent(ColorI(255, 0, 0, 255), "ProjectedShadow_RenderToTexture");

   const SavedProjection saved(device);
   // A square view exactly one radius to each side, so the bounding sphere fills the texture.
   device->setOrtho(-mRadius, mRadius, -mRadius, mRadius, 0.001f, 2.0f * mRadius * 10.0f);
   device->setWorldMatrix(mShadowMatrix);

   const ShapeBaseData* shapeData = mShapeBase ? mShapeBase->getShapeData() : nullptr;
   const S32 size = shapeData ? shapeData->shadowSize : DefaultShadowSize;
   // Made again after _freeTexture() or when the wanted size differs. Sizes of zero or less are
   // kept out because a negative one would turn into a huge unsigned width.
   if (size > 0 && (mShadowTexture.isNull() || mShadowTexture.getWidth() != U32(size)))
      mShadowTexture.set(U32(size), U32(size), GFXFormatR8G8B8A8, &PostFxTargetProfile, "BLShadow", 1, 0);
   if (!mRenderTarget)
      mRenderTarget = device->allocRenderToTextureTarget();
   // A size the device cannot make (none at all, or one past its limits) leaves nothing to draw into.
   if (size <= 0 || mShadowTexture.isNull() || !mRenderTarget)
   {
      if (size <= 0)
         Con::errorf("ProjectedShadow - a shadowSize of %d makes no shadow texture", size);
      _freeTexture();
      saved.restore(device);
      device->leaveDebugEvent();
      return;
   }

   // Pushed before the shadow target is made active, so that the matching pop brings back the
   // target in use before.
   device->pushActiveRenderTarget();
   // The depth buffer takes its size from the colour texture, so the two attachments match.
   mRenderTarget->attachTexture(GFXTextureTarget::DepthStencil,
                                _getDepthTarget(mShadowTexture.getWidth(), mShadowTexture.getHeight()));
   mRenderTarget->attachTexture(GFXTextureTarget::Color0, mShadowTexture);
   device->setActiveRenderTarget(mRenderTarget);
   // Cleared to transparent black, so texels the object does not cover hold no shadow.
   device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 0), 1.0f, 0);

   graph->pushRenderPass(pass);
   // If no state can be created the texture stays cleared, and the pops and restores below still
   // run.
   if (SceneState* state = graph->createSceneState(SceneState::ShadowPass, false))
   {
      // Detail levels follow the camera of the frame, not the shadow's own view.
      state->setCameraTransform(diffuseState->getCameraTransform());
      state->getBaseZoneState().viewport = diffuseState->getViewport();
      state->setCustomRender(true);
      mParentObject->prepRenderImage(state, SceneGraph::smStateKey, U32(-1), false);
      pass->renderPass(state);
      state->setCustomRender(false);

      // Only shadows near the camera are filtered; the limit is 40 units unless the console
      // variable says otherwise.
      if (camDist < Con::getFloatVariable("$BasicLightManager::shadowFilterDistance", DefaultFilterDistance))
      {
         PostEffect* filter = nullptr;
         if (Sim::findObject("BL_ShadowFilterPostFx", filter) && filter)
            filter->process(state, mShadowTexture);
      }
      delete state;
   }
   graph->popRenderPass();
   // Resolved while the target is still active, and after the filter, so the texture holds the
   // finished image.
   mRenderTarget->resolve();
   device->popActiveRenderTarget();
   saved.restore(device);
   device->leaveDebugEvent();

   // Set only after a completed pass: a shadow that could not be drawn keeps its old time, and its
   // score goes on rising.
   mLastRenderTime = Platform::getVirtualMilliseconds();
   // The decal holds a pointer to the member handle, not a copy, so it follows any later change of
   // texture, and this object has to outlive the decal.
   if (mDecalInstance)
      mDecalInstance->customTex = &mShadowTexture;
}
