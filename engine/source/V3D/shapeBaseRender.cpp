// ShapeBase's drawing: which passes it joins, the detail for the camera's distance, and the shape handed to
// the device with its lights, its fade and its reflector's occlusion test.
#include "V3D/shapeBase.h"

#include "V3D/gameConnection.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

namespace
{
   /// The most lights a shape is drawn with.
   constexpr U32 MaxShapeLights = 4;
   /// Nearer than this the detail is chosen as if at this distance.
   constexpr F32 MinDetailDistance = 0.01f;
}

bool ShapeBase::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   return prepShapeRenderImage(state, stateKey, true, true);
}

// Chooses the details, then draws the mounted images and the shape itself through prepBatchRender.
// It returns false on every path, so the result does not tell whether anything was drawn.
bool ShapeBase::prepShapeRenderImage(SceneState* state, U32 stateKey, bool renderSelf, bool renderImages)
{
   PROFILE_SCOPE(ShapeBase_PrepRenderImage);
   // An object in several zones is asked once per zone; it draws once per pass.
   if (mLastRenderState == state && mLastRenderKey == stateKey)
      return false;
   // Noted before the tests below, so a refusal also holds for the later zones of the same pass.
   mLastRenderState = state;
   mLastRenderKey = stateKey;

   const ShapeBaseData* data = getShapeData();
   if (!data || !mShapeInstance)
      return false;
   if (mDamageState == Destroyed && !data->renderWhenDestroyed)
      return false;
   // A shape with no objects, or with all of them hidden, draws nothing, and its mounted images
   // are left out with it.
   if (mMeshHidden.getSize() == 0 || mMeshHidden.testAll())
      return false;
   if (state->isShadowPass() && !renderSelf)
      return false;
   // The shape is kept out of the views rendered for its own reflector.
   if (mCubeReflector.isRendering())
      return false;

   bool firstPerson = false;
   // First person holds when the player controls this object or controls something riding directly
   // on it. A rider two mounts up does not count.
   if (GameConnection* server = GameConnection::getConnectionToServer())
      if (GameBase* control = server->getControlObject())
         firstPerson = control == this || control->getObjectMount() == this;

   if (!(state->isObjectRendered(this) || state->isReflectPass()))
      return false;
   mLastRenderStamp = SceneGraph::smStateKey;

   // The distance runs to the nearest point of the world box, so it is 0 with the camera inside;
   // the minimum keeps it above zero.
   const F32 distance = getMax(mSqrt(getWorldBox().getSqDistanceToPoint(state->getCameraPosition())), MinDetailDistance);
   const F32 largestScale = getMax(getMax(mObjScale.x, mObjScale.y), mObjScale.z);
   // A larger shape is treated as nearer. At distance 10 with a largest scale of 2 the detail is
   // chosen as for distance 5. A scale of zero or less counts as 1, which avoids the division.
   const F32 invScale = largestScale > 0.0f ? 1.0f / largestScale : 1.0f;
   if (firstPerson)
      mShapeInstance->setCurrentDetail(0);
   else
      mShapeInstance->selectDetailForDistance(state, distance * invScale);
   mShapeInstance->animate();

   // A negative detail means there is nothing to draw at this distance. The mounted images go with
   // it, and onRenderSubmitted is not called.
   if (mShapeInstance->currentDetail < 0)
      return false;
   if (renderImages)
      for (U32 slot = 0; slot < MaxMountedImages; slot++)
      {
         TSShapeInstance* image = mMountedImageList[slot].shapeInstance;
         if (!mMountedImageList[slot].dataBlock || !image)
            continue;
         // An image picks its own detail, but from the carrier's distance and scale.
         if (firstPerson)
            image->setCurrentDetail(0);
         else
            image->selectDetailForDistance(state, distance * invScale);
         // Images are withheld while the carrier is cloaked or fading.
         if (mCloakLevel == 0.0f && mFadeVal == 1.0f && image->currentDetail >= 0)
            prepBatchRender(state, S32(slot));
      }
   if (renderSelf)
      prepBatchRender(state, -1);
   onRenderSubmitted();
   return false;
}

// Draws one mounted image, or the shape itself when the index is negative. The world matrix pushed
// here must be popped on each way out, and the lights reset, so that the next object does not
// inherit them.
void ShapeBase::prepBatchRender(SceneState* state, S32 mountedImageIndex)
{
   GFXDevice* device = GFX;
   if (!device || !mShapeInstance)
      return;
   if (mountedImageIndex >= MaxMountedImages)
      return;
   device->pushWorldMatrix();

   TSRenderParams params;
   params.sceneState = state;
   params.fade = mFadeVal;

   LightManager* lights = state->getLightManager();
   // Shadow passes are drawn without choosing any lights.
   if (lights && !state->isShadowPass())
   {
      const SphereF& sphere = getRenderWorldSphere();
      lights->setupLights(this, sphere.center, Point3F(0.0f, 0.0f, 0.0f), sphere.radius, MaxShapeLights);
   }

   if (mountedImageIndex >= 0)
   {
      // The image sets a world matrix of its own, so this branch leaves before the shape's matrix
      // and occluder are set up.
      if (mMountedImageList[mountedImageIndex].dataBlock && mMountedImageList[mountedImageIndex].shapeInstance)
         renderMountedImage(U32(mountedImageIndex), state);
      if (lights)
         lights->resetLights();
      device->popWorldMatrix();
      return;
   }

   MatrixF world = getRenderTransform();
   // The render transform carries no scale, so it is applied to this copy and the object's own
   // matrix stays unscaled.
   world.scale(mObjScale);
   device->setWorldMatrix(world);

   RenderPassManager* pass = state->getRenderPass();
   // The occlusion test is queued in the diffuse pass alone, and only for a shape whose reflector
   // is enabled and has a description.
   if (pass && state->isDiffusePass() && mCubeReflector.isEnabled() && mCubeReflector.getDesc())
   {
      OccluderRenderInst* ri = pass->allocInst<OccluderRenderInst>();
      ri->type = RenderPassManager::RIT_Occluder.getHashCaseInsensitive();
      ri->scale = mObjBox.getExtents();
      ri->position = getWorldBox().getCenter();
      // This is a pointer to the object's transform and not a copy, so the object has to outlive
      // the queued instance.
      ri->orientation = &getRenderTransform();
      ri->query = mCubeReflector.getOcclusionQuery();
      pass->addInst(ri);
   }

   mShapeInstance->animate();
   mShapeInstance->render(params);

   if (lights)
      lights->resetLights();
   device->popWorldMatrix();
}

// Uses the same fade as the carrier. The matrix is pushed again here, which leaves the caller's
// matrix as it was.
void ShapeBase::renderMountedImage(U32 slot, SceneState* state)
{
   GFXDevice* device = GFX;
   TSShapeInstance* image = slot < MaxMountedImages ? mMountedImageList[slot].shapeInstance : nullptr;
   if (!device || !image)
      return;
   TSRenderParams params;
   params.sceneState = state;
   params.fade = mFadeVal;
   device->pushWorldMatrix();
   MatrixF world;
   getRenderImageTransform(slot, &world, state->isShadowPass());
   device->setWorldMatrix(world);
   image->animate();
   image->render(params);
   device->popWorldMatrix();
}
