// The scene graph's render half: the render pass stack, one scene pass from the device's camera, and the
// drawing of a filled scene state with its portal states.
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

SceneGraph::RenderSignal& SceneGraph::getPreRenderSignal()
{
   static RenderSignal signal;
   return signal;
}

SceneGraph::RenderSignal& SceneGraph::getPostRenderSignal()
{
   static RenderSignal signal;
   return signal;
}

// --- the render pass stack ----------------------------------------------------------------------------------

void SceneGraph::pushRenderPass(RenderPassManager* pass)
{
   mRenderPassStack.push_back(SimObjectPtr<RenderPassManager>(pass));
}

void SceneGraph::popRenderPass()
{
   if (!mRenderPassStack.empty())
      mRenderPassStack.pop_back();
}

void SceneGraph::resetRenderPassStack()
{
   mRenderPassStack.clear();
   RenderPassManager* diffuse = nullptr;
   if (Sim::findObject("DiffuseRenderPassManager", diffuse) && diffuse)
      pushRenderPass(diffuse);
}

RenderPassManager* SceneGraph::getRenderPass() const
{
   // A pass deleted while on the stack reads null here rather than dangling.
   return mRenderPassStack.empty() ? nullptr : mRenderPassStack.last().getObject();
}

// --- a scene pass -------------------------------------------------------------------------------------------

void SceneGraph::renderScene(S32 passType, U32 objectMask)
{
   PROFILE_SCOPE(SceneGraphRender);
   if (mRenderPassStack.empty())
      resetRenderPassStack();
   if (!getRenderPass())
   {
      Con::errorf("SceneGraph::renderScene - there is no render pass to draw with: create the "
                  "\"DiffuseRenderPassManager\" before the first frame");
      return;
   }
   if (!GFX)
      return;

   SceneState* state = createSceneState(passType, false);
   // Until a light manager is activated the pass is drawn without scene lights.
   LightManager* lightManager = mLightManager;
   if (lightManager)
   {
      PROFILE_SCOPE(RegisterLights);
      lightManager->registerGlobalLights(&state->getFrustum(), false);
   }
   {
      PROFILE_SCOPE(SceneGraphRender_PreRenderSignal);
      getPreRenderSignal().trigger(this, state);
   }
   renderSceneState(state, objectMask);
   {
      PROFILE_SCOPE(SceneGraphRender_PostRenderSignal);
      getPostRenderSignal().trigger(this, state);
   }
   if (lightManager)
   {
      PROFILE_SCOPE(UnregisterLights);
      lightManager->unregisterAllLights();
   }
   delete state;
}

SceneState* SceneGraph::createSceneState(S32 passType, bool flip)
{
   GFXDevice* device = GFX;
   if (!device)
      return nullptr;
   MatrixF cameraTransform = device->getWorldMatrix();
   cameraTransform.affineInverse();
   F32 left, right, bottom, top, nearPlane, farPlane;
   bool ortho = false;
   device->getFrustum(&left, &right, &bottom, &top, &nearPlane, &farPlane, &ortho);
   const Frustum frustum(ortho, left, right, top, bottom, nearPlane, farPlane, cameraTransform);

   SceneState* state = new SceneState(nullptr, this, passType, getNumZones(), frustum, device->getViewport(), true,
                                      flip);
   if (RenderPassManager* pass = getRenderPass())
   {
      pass->setMatrix(false, device->getWorldMatrix());
      pass->setMatrix(true, device->getProjectionMatrix());
   }
   return state;
}

void SceneGraph::renderSceneState(SceneState* state, U32 objectMask)
{
   if (!state)
      return;
   mCurrentState = state;
   {
      PROFILE_SCOPE(BuildSceneTree);
      buildSceneTree(state, objectMask, nullptr, 0, 0);
   }
   {
      PROFILE_SCOPE(TraverseScene);
      traverseSceneState(state);
   }
   mCurrentState = nullptr;
}

void SceneGraph::traverseSceneState(SceneState* state)
{
   // What a portal shows is drawn before the surface around the portal.
   for (SceneState* child : state->getChildStates())
      traverseSceneState(child);

   SceneState* parent = state->getParentState();
   SceneObject* owner = state->getPortalOwner();
   if (parent && owner)
   {
      // A portal state draws from the camera it was traversed with: on the device's world matrix for
      // the objects that draw themselves, as the pass's view for the instances that point at it. The
      // owner's hooks run inside, with the portal's camera in place.
      GFXDevice* device = GFX;
      RenderPassManager* pass = getRenderPass();
      const MatrixF outerView = device ? device->getWorldMatrix() : MatrixF(true);
      if (device)
      {
         device->pushWorldMatrix();
         device->setWorldMatrix(state->getPortalView());
      }
      if (pass)
         pass->setMatrix(false, state->getPortalView());

      const U32 portal = U32(state->getPortalIndex());
      owner->openPortal(portal, state, parent);
      {
         PROFILE_SCOPE(RenderCurrentImages);
         state->renderCurrentImages();
      }
      owner->closePortal(portal, state, parent);

      if (pass)
         pass->setMatrix(false, outerView);
      if (device)
         device->popWorldMatrix();
   }
   else
   {
      PROFILE_SCOPE(RenderCurrentImages);
      state->renderCurrentImages();
   }
}
