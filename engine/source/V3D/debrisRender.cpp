// Drawing a piece of debris: its shape or its part at the detail of the camera's distance, fading over its
// last second.
#include "V3D/debris.h"

#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/shapePart.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

namespace
{
   // Draws a piece of debris either from its own shape instance or from the part of a broken shape
   // it was given. prepRenderImage picks a detail by distance, sets the fade, lights and world
   // matrix, and draws at once, so it returns false on every path. This constant caps the lights
   // asked for each piece.
   constexpr U32 MaxDebrisLights = 4;

   /// The part's object detail for the distance, by the detail its source instance would choose; -1 for none.
   S32 selectPartDetail(ShapePart* part, const SceneState* state, F32 distance)
   {
      TSShapeInstance* source = part->source;
      const S32 detail = source->selectDetailForDistance(state, distance);
      const TSShape* shape = source->getShape();
      // The source chooses a detail level, while a part is drawn by object detail, so the level is
      // looked up in the shape's table. A negative level or one past the table gives -1. The
      // result is stored in the part because prepRenderImage reads it again when drawing.
      part->currentObjectDetail =
         detail >= 0 && U32(detail) < shape->details.size() ? shape->details[detail].objectDetail : -1;
      return part->currentObjectDetail;
   }
}

bool Debris::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // Draws the piece once for each state and key, even if the scene reaches it several times. The
   // pair is recorded before the visibility test, so a rejected piece is not tried again either.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;

   if (!state->isObjectRendered(this) || (!mShapeInstance && !mPart))
      return false;
   GFXDevice* device = GFX;
   if (!device)
      return false;

   // A larger piece keeps its finer detail for longer: at scale 2 a distance of 100 counts as 50.
   // A scale of 0 is replaced by 1 to avoid the division.
   const F32 largestScale = getMax(getMax(mObjScale.x, mObjScale.y), mObjScale.z);
   const F32 distance =
      (getPosition() - state->getCameraPosition()).len() / (largestScale > 0.0f ? largestScale : 1.0f);
   // These tests come before pushWorldMatrix, so that no early return leaves a matrix on the
   // stack.
   if (mShapeInstance && mShapeInstance->selectDetailForDistance(state, distance) < 0)
      return false;
   if (!mShapeInstance && mPart && selectPartDetail(mPart, state, distance) < 0)
      return false;

   device->pushWorldMatrix();
   TSRenderParams params;
   params.sceneState = state;
   // With 0.25 seconds left the piece is drawn at a fade of 0.25. With a second or more left, or
   // with fading off, it stays at 1.
   params.fade = mDebrisData && mDebrisData->fade && mLifetime < 1.0f ? mLifetime : 1.0f;

   LightManager* lights = state->getLightManager();
   if (lights && !state->isShadowPass())
   {
      const SphereF& sphere = getRenderWorldSphere();
      lights->setupLights(this, sphere.center, Point3F(0.0f, 0.0f, 0.0f), sphere.radius, MaxDebrisLights);
   }
   device->setWorldMatrix(getRenderTransform());
   if (mShapeInstance)
   {
      mShapeInstance->animate();
      mShapeInstance->render(params);
   }
   else if (mPart->currentObjectDetail != -1)
      mPart->render(mPart->currentObjectDetail, params);
   if (lights)
      lights->resetLights();
   device->popWorldMatrix();
   return false;
}
