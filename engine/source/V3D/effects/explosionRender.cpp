// Drawing an explosion's shape: turned to its normal (or to the viewer, with its random spin), scaled by
// the size keys of its life so far.
#include "V3D/effects/explosion.h"

#include "gfx/gfxDevice.h"
#include "math/mathUtils.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

Point3F Explosion::scaleAtCurrentTime() const
{
   const ExplosionData* data = mExplosionData;
   if (!data || mEndingMS == 0)
      return mObjScale;
   const F32 t = F32(mCurrMS) / F32(mEndingMS);
   for (S32 i = 1; i < ExplosionData::EC_NUM_TIME_KEYS; i++)
   {
      if (data->times[i] < t)
         continue;
      // Two keys at one time would divide by nothing: the later key holds.
      const F32 span = data->times[i] - data->times[i - 1];
      const F32 f = span != 0.0f ? (t - data->times[i - 1]) / span : 1.0f;
      return data->sizes[i - 1] * (1.0f - f) + data->sizes[i] * f;
   }
   return mObjScale;
}

MatrixF Explosion::getRenderTransform(const Point3F& camPos)
{
   MatrixF spin(true);
   Point3F dir = mInitialNormal;
   if (mExplosionData && mExplosionData->faceViewer)
   {
      dir = getPosition() - camPos;
      dir.normalize();
      spin.set(Point3F(0.0f, mRandomAngle, 0.0f));
   }
   MatrixF out = MathUtils::createOrientFromDir(dir);
   out.mul(spin);
   out.setPosition(getPosition());
   mObjScale = scaleAtCurrentTime();
   out.scale(mObjScale);
   return out;
}

bool Explosion::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;

   GFXDevice* device = GFX;
   if (!mShapeInstance || !device || !state->isObjectRendered(this))
      return false;

   const MatrixF projection = device->getProjectionMatrix();
   const RectI viewport = device->getViewport();
   device->pushWorldMatrix();
   device->setWorldMatrix(getRenderTransform(state->getCameraPosition()));
   mShapeInstance->animate();
   TSRenderParams params;
   params.sceneState = state;
   mShapeInstance->render(params);
   device->popWorldMatrix();
   device->setProjectionMatrix(projection);
   device->setViewport(viewport);
   return false;
}
