// Drawing the static shape: the detail for the camera's distance, lit by the lights nearest it, and the
// debug drawing of its normals.
#include "V3D/tsStatic.h"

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
   /// The most lights a static shape is drawn with.
   constexpr U32 MaxStaticLights = 4;
}

// The shape is drawn directly during this call, and only the normals are queued on the render
// pass. The result is therefore false on every path, drawn or not.
bool TSStatic::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // An object in several zones is asked once per zone; it draws once per pass.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   // The pair is stored before the visibility tests, so a repeated request with the same state and
   // key ends early even if the first one drew nothing.
   mLastState = state;
   mLastStateKey = stateKey;

   // A reflection pass draws the shape even when the state does not list it as rendered.
   if (!mShapeInstance || !(state->isObjectRendered(this) || state->isReflectPass()))
      return false;
   GFXDevice* device = GFX;
   if (!device)
      return false;

   // The floor of 0.01 keeps the distance above zero when the camera sits exactly at the shape's
   // position.
   const F32 distance = getMax((getRenderPosition() - state->getCameraPosition()).len(), 0.01f);
   const F32 largestScale = getMax(getMax(mObjScale.x, mObjScale.y), mObjScale.z);
   // Dividing by the largest scale makes an enlarged shape count as nearer, so it keeps a finer
   // detail for longer: at scale 2 and distance 100 the detail is chosen as for 50. A negative
   // result means nothing is drawn.
   const S32 detail = mShapeInstance->selectDetailForDistance(state, distance * (1.0f / largestScale));
   if (detail >= 0)
   {
      device->pushWorldMatrix();
      TSRenderParams params;
      params.sceneState = state;
      LightManager* lights = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
      if (lights && !state->isShadowPass())
      {
         const SphereF& sphere = getRenderWorldSphere();
         lights->setupLights(this, sphere.center, Point3F(0.0f, 0.0f, 0.0f), sphere.radius, MaxStaticLights);
      }
      // The scale is applied to a copy, so the object's own render transform stays unscaled.
      MatrixF world = getRenderTransform();
      world.scale(mObjScale);
      device->setWorldMatrix(world);
      // The nodes are posed before drawing, otherwise render would use an earlier pose.
      mShapeInstance->animate();
      mShapeInstance->render(params);
      if (lights)
         lights->resetLights();
      device->popWorldMatrix();
   }

   RenderPassManager* pass = state->getRenderPass();
   // The value is both the switch and the argument that renderNormals later hands to the shape
   // instance; zero or less turns the drawing off.
   if (mRenderNormals > 0.0f && pass)
   {
      ObjectRenderInst* ri = pass->allocRenderInst();
      ri->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
      ri->renderDelegate.bind(this, &TSStatic::renderNormals);
      pass->addInst(ri);
   }
   return false;
}

void TSStatic::renderNormals(ObjectRenderInst*, SceneState*, BaseMatInstance*)
{
   PROFILE_SCOPE(TSStatic_RenderNormals);
   GFXDevice* device = GFX;
   // This runs later through the delegate, after prepRenderImage has popped its matrix, so it
   // tests the instance and device again and sets up its own world matrix.
   if (!mShapeInstance || !device)
      return;
   device->pushWorldMatrix();
   MatrixF world = getRenderTransform();
   world.scale(mObjScale);
   device->setWorldMatrix(world);
   mShapeInstance->renderNormals(mRenderNormals, mShapeInstance->currentDetail);
   device->popWorldMatrix();
}
