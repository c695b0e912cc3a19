// Scene state: construction for a pass, lazy zone frustums, the visibility question objects ask, and the
// hand-over to the render pass.
#include "sceneGraph/sceneState.h"

#include "V3D/gameFrameworkHooks.h"
#include "gfx/gfxDevice.h"
#include "interior/interiorInstance.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"

// Zone states start with this frustum until a traversal gives them one of their own.
SceneState::ZoneState::ZoneState() : frustum(false, -1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 1.0f, MatrixF(true))
{
}

SceneState::SceneState(SceneState* parent, SceneGraph* sceneGraph, S32 passType, U32 zoneCount,
                       const Frustum& frustum, const RectI& viewport, bool inherited, bool flip)
   : mFrustum(frustum), mParentState(parent), mSceneManager(sceneGraph),
     mLightManager(sceneGraph ? sceneGraph->getLightManager() : nullptr), mScenePassType(passType),
     mInherited(inherited)
{
   // A reflection looks through a mirrored transform: its planes come out facing away from the view.
   mFlipped = passType == ReflectPass || flip;
   if (mFlipped)
      mFrustum.invertPlanes();

   mBaseZoneState.frustum = mFrustum;
   mBaseZoneState.viewport = viewport;
   mCameraTransform = mFrustum.getTransform();

   const F32 nearDist = mFrustum.getNearDist();
   const F32 width = mFrustum.getNearRight() - mFrustum.getNearLeft();
   const F32 height = mFrustum.getNearTop() - mFrustum.getNearBottom();
   mWorldToScreenScale.set(width != 0.0f ? nearDist * F32(viewport.extent.x) / width : 0.0f,
                           height != 0.0f ? nearDist * F32(viewport.extent.y) / height : 0.0f);
   mViewportExtent = viewport.extent;

   mZoneStates.setSize(zoneCount);
}

SceneState::~SceneState()
{
   for (SceneState* child : mChildStates)
      delete child;
}

void SceneState::setupZoneState(ZoneState& zone)
{
   const Frustum& own = zone.frustum;
   zone.frustum.set(own.isOrtho(), own.getNearLeft(), own.getNearRight(), own.getNearTop(), own.getNearBottom(),
                    mFrustum.getNearDist(), mFrustum.getFarDist(), mFrustum.getTransform());
   if (zone.frustum.isInverted())
      zone.frustum.invertPlanes();
   zone.frustumReady = true;
}

bool SceneState::isObjectRendered(const SceneObject* object)
{
   if (mRenderEverything)
      return true;

   const Box3F& box = object->getWorldBox();
   for (const SceneObjectZoneRef* ref = object->getZoneRefHead(); ref; ref = ref->nextInObj)
   {
      ZoneState* zone = ref->zone >= 0 ? getZoneState(U32(ref->zone)) : nullptr;
      if (!zone || !zone->render)
         continue;
      if (!zone->frustumReady)
         setupZoneState(*zone);
      if (zone->frustum.testPlanes(box) != -1)
         return true;
   }

   // In first person the player's own object is drawn wherever the camera puts it.
   return object == GameFramework::getControlObject() && GameFramework::isFirstPerson();
}

RenderPassManager* SceneState::getRenderPass() const
{
   return mSceneManager ? mSceneManager->getRenderPass() : nullptr;
}

void SceneState::renderCurrentImages()
{
   GFXDevice* device = GFX;
   RenderPassManager* pass = getRenderPass();
   // The states of a pass with portals share one render pass, and every state's traversal submitted to
   // it before the first of them draws: each takes back only its own instances, and the allocator that
   // holds them all is freed once the top state has drawn.
   const bool sharedPass = mParentState || !mChildStates.empty();
   if (device && pass && sharedPass)
      pass->reofferInstances(mFirstInstance, mEndInstance);
   if (device && pass)
   {
      device->pushWorldMatrix();
      {
         PROFILE_SCOPE(InteriorPrepBatchRender);
         for (const InteriorBatch& batch : mInteriorBatches)
            if (batch.interior)
               batch.interior->prepBatchRender(batch.detailLevel, this, batch.worldToCamera);
      }
      device->popWorldMatrix();
      if (!sharedPass)
         pass->renderPass(this);
      else
      {
         pass->sort();
         pass->render(this);
         if (mParentState)
            pass->clearBins();
         else
            pass->clear();
      }
   }
   mInteriorBatches.clear();
}
