// AITurret's aiming: the line of sight and firing arc of a target, the aim angles with lead and ballistic
// pitch, and the AI move that turns toward the target or the aim location.
#include "V3D/aiTurret.h"

#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "math/mathUtils.h"
#include "platform/platformServices.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <cmath>

bool AITurret::hasLineOfSight(GameBase* object)
{
   Container* container = getContainer();
   if (!container || !object)
      return false;
   Point3F muzzle;
   getMuzzlePoint(0, &muzzle);
   RayInfo info;
   return !container->castRay(muzzle, object->getBoxCenter(), SightBlockers, &info);
}

bool AITurret::inFiringArc(GameBase* object)
{
   F32 yaw, pitch;
   getAim(object->getBoxCenter(), object->getVelocity(), &yaw, &pitch);
   if (yaw > M_PI_F)
      yaw -= M_2PI_F;
   return pitch >= mMinPitch && pitch <= mMaxPitch && yaw >= mMinYaw && yaw <= mMaxYaw;
}

void AITurret::getAim(const Point3F& point, const VectorF& velocity, F32* yaw, F32* pitch)
{
   MatrixF worldToObject = getTransform();
   worldToObject.inverse();
   Point3F muzzle;
   getMuzzlePoint(0, &muzzle);
   worldToObject.mulP(muzzle);
   Point3F target = point;
   worldToObject.mulP(target);
   Point3F toTarget = target - muzzle;

   bool ballistic = false;
   F32 ballisticPitch = 0.0f;
   if (!mImageSeeks && mProjectileVelocity != -1.0f)
   {
      const F32 d = toTarget.len();
      F32 speed = mProjectileVelocity;
      if (mProjectileInheritVelocity > 0.0f)
      {
         const F32 k = mProjectileInheritVelocity;
         const VectorF own = getVelocity();
         speed = Point3F(k * own.x, mProjectileVelocity + k * own.y, k * own.z).len();
      }
      // A projectile that does not move cannot be led.
      if (speed != 0.0f)
      {
         target += velocity * (d / speed);
         toTarget = target - muzzle;
      }
      if (mProjectileBallistic)
      {
         const F32 g = -9.81f * mProjectileGravityMod;
         const F32 u = mProjectileVelocity;
         const F32 h = toTarget.z;
         const F32 u2 = u * u;
         const F32 u4 = u2 * u2;
         const F32 d2 = d * d;
         // Without gravity, speed or distance the arc is undefined; out of reach the root is negative.
         if (g * d2 != 0.0f && u4 != 0.0f)
         {
            const F32 root = d2 - d2 * d2 * g * g / u4 + 2.0f * g * d2 * h / u2;
            if (root >= 0.0f)
            {
               ballisticPitch = -std::atan(u2 * (mSqrt(root) - d) / (g * d2));
               ballistic = std::isfinite(ballisticPitch);
            }
         }
      }
   }
   F32 plainPitch = 0.0f;
   MathUtils::getAnglesFromVector(toTarget, *yaw, plainPitch);
   *pitch = ballistic ? ballisticPitch : -plainPitch;
}

bool AITurret::getAIMove(Move* move)
{
   *move = NullMove;
   if (mTarget || mAimLocationSet)
   {
      VectorF velocity(0.0f, 0.0f, 0.0f);
      if (mTarget)
      {
         mAimLocation = mTarget->getBoxCenter();
         velocity = mTarget->getVelocity();
      }
      if (mMissRadius > 0.0f)
      {
         // Without a target the error lands in the stored point, so successive errors add up.
         Point3F error;
         error.x = 1.0f - 2.0f * Platform::getRandom();
         error.y = 1.0f - 2.0f * Platform::getRandom();
         error.z = 1.0f - 2.0f * Platform::getRandom();
         error *= Platform::getRandom() * mMissRadius;
         mAimLocation += error;
      }
      F32 yaw, pitch;
      getAim(mAimLocation, velocity, &yaw, &pitch);
      move->yaw = yaw - mRot.z;
      move->pitch = pitch - mRot.x;
      clampMove(move, false);
   }
   else if (!Parent::getAIMove(move))
      *move = NullMove;

   if (mTarget)
   {
      const bool inSight = hasLineOfSight(mTarget);
      if (inSight != mTargetInLOS)
      {
         mTargetInLOS = inSight;
         callback(inSight ? "onTargetEnterLOS" : "onTargetExitLOS");
      }
   }
   for (U32 i = 0; i < Move::MaxTriggerKeys; i++)
      move->trigger[i] = i < U32(MaxMountedImages) && getImageTriggerState(i);
   return true;
}
