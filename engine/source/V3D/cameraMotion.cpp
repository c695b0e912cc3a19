// How the free camera moves: each mode turning a tick's move into rotation and movement, the Newton model
// of mass, force and drag, the orbit eye kept out of walls, the edit orbit sphere, and the client's
// interpolation between ticks.
#include "V3D/camera.h"

#include "V3D/move.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "worldEditor/editTSCtrl.h"

namespace
{
   // The tick length in seconds. Movement, force and drag are all scaled by it, so changing it
   // changes how far the camera moves per tick.
   constexpr F32 TickSec = 0.032f;
   /// How far in front of a wall the orbit eye stays.
   constexpr F32 EyeRadius = 0.05f;
   /// What the orbit eye does not pass through.
   constexpr U32 EyeBlockingMask = TerrainObjectType | InteriorObjectType | WaterObjectType |
                                   StaticShapeObjectType | PlayerObjectType | ItemObjectType | VehicleObjectType;

   bool isOrbitMode(Camera::CameraMode mode)
   {
      return mode == Camera::OrbitObjectMode || mode == Camera::OrbitPointMode;
   }

   /// Into [-pi, pi] by one turn at most.
   F32 wrapYaw(F32 yaw)
   {
      if (yaw > M_PI_F)
         yaw -= M_2PI_F;
      else if (yaw < -M_PI_F)
         yaw += M_2PI_F;
      return yaw;
   }

   /// Flattened onto the ground plane and made unit length (a short vector is left as it is).
   Point3F flatDirection(Point3F v)
   {
      v.z = 0.0f;
      if (v.len() > 0.0001f)
         v.normalize();
      return v;
   }

   /// Pitch and yaw of the direction from one point to another, as a rotation.
   Point3F anglesToward(const Point3F& from, const Point3F& to)
   {
      Point3F dir = to - from;
      // Two points that practically coincide give no direction, so the vector is not divided by
      // its tiny length.
      if (dir.len() > 0.0001f)
         dir.normalize();
      F32 yaw, pitch;
      MathUtils::getAnglesFromVector(dir, yaw, pitch);
      // A positive rot.x looks down, so the pitch changes sign here. anglesOf uses the same
      // convention, and the two have to agree.
      return Point3F(-pitch, 0.0f, yaw);
   }

   // Applies pitch first and then yaw. rot.y is ignored, so the camera has no roll.
   MatrixF cameraMatrix(const Point3F& pos, const Point3F& rot)
   {
      MatrixF xRot, zRot;
      xRot.set(Point3F(rot.x, 0.0f, 0.0f));
      zRot.set(Point3F(0.0f, 0.0f, rot.z));
      MatrixF mat;
      mat.mul(zRot, xRot);
      mat.setColumn(3, pos);
      return mat;
   }

   /// Pitch and yaw of a matrix's forward column.
   Point3F anglesOf(const MatrixF& mat)
   {
      const Point3F f = mat.getColumn3F(1);
      return Point3F(-mAtan(f.z, mSqrt(f.x * f.x + f.y * f.y)), 0.0f, -mAtan(-f.x, f.y));
   }
}

void Camera::setPosition(const Point3F& pos, const Point3F& rot)
{
   // Calls the base class directly, because Camera::setTransform comes back to this method and
   // would recurse. mRot keeps the given angles instead of ones derived from the matrix, so an
   // accumulated yaw beyond pi survives.
   SceneObject::setTransform(cameraMatrix(pos, rot));
   mRot = rot;
}

void Camera::setRenderPosition(const Point3F& pos, const Point3F& rot)
{
   SceneObject::setRenderTransform(cameraMatrix(pos, rot));
}

void Camera::setTransform(const MatrixF& mat)
{
   // The angles are taken from the forward column alone, so any roll in the matrix is dropped.
   setPosition(mat.getPosition(), anglesOf(mat));
}

void Camera::setRenderTransform(const MatrixF& mat)
{
   setRenderPosition(mat.getPosition(), anglesOf(mat));
}

void Camera::calcEditOrbitPoint(MatrixF* mat, const Point3F& rot)
{
   // Places the eye d units behind the orbit point along the view direction. sin(rot.x + pi/2) is
   // the cosine of the pitch, the radius of the horizontal circle. With no rotation and d = 10
   // around the origin the result is (0, -10, 0), looking along +y. Only the position of mat
   // changes.
   const F32 d = mCurrentEditOrbitDist;
   const F32 ring = mSin(rot.x + M_HALFPI_F);
   const F32 turn = -(rot.z + M_HALFPI_F);
   mat->setPosition(mEditOrbitPoint + Point3F(ring * mCos(turn), ring * mSin(turn), mSin(rot.x)) * d);
}

void Camera::validateEyePoint(F32 factor, MatrixF* mat)
{
   if (factor == 0.0f)
      return;
   const Point3F dir = mat->getColumn3F(1);
   // The factor is a share of the range between the two distances: 1 with limits 5 and 20 gives 15
   // units. If the range is not positive, the factor itself is used as the distance.
   if (mMaxOrbitDist - mMinOrbitDist > 0.0f)
      factor *= mMaxOrbitDist - mMinOrbitDist;
   const F32 distance = factor;
   const Point3F start = getRenderPosition();

   // The ray starts inside or near the target, and the target or the camera itself could block it.
   // Both are restored below, so an early return added between would leave them without collision.
   if (mOrbitObject)
      mOrbitObject->disableCollision();
   disableCollision();

   Container& container = isGhost() ? gClientContainer : gServerContainer;
   RayInfo hit;
   Point3F end = start - dir * distance;
   // The ray reaches past the wanted distance because a wall slightly behind the eye can still be
   // too close. With distance 10 and a head-on wall at 10.02, the eye is held at 9.97.
   if (container.castRay(start, start - dir * (2.5f * distance), EyeBlockingMask, &hit))
   {
      // A value near zero means the wall is almost parallel to the ray. The full distance is then
      // kept, which also avoids dividing by a tiny number below.
      const F32 dot = mDot(dir, hit.normal);
      if (dot > 0.01f)
      {
         // Dividing by dot measures the gap along the ray instead of at right angles to the wall.
         // A hit at 6 units with dot 0.5 backs off 0.1 and puts the eye at 5.9.
         const F32 d = mClampF(mDot(start - hit.point, dir) - EyeRadius / dot, 0.0f, distance);
         end = start - dir * d;
      }
   }
   mat->setPosition(end);

   enableCollision();
   if (mOrbitObject)
      mOrbitObject->enableCollision();
}

Point3F Camera::orbitTarget(GameBase* object) const
{
   // The object must not be null. Shapes are followed at their render eye point, other objects at
   // the centre of their world box.
   if (auto* shape = dynamic_cast<ShapeBase*>(object))
   {
      MatrixF eye;
      shape->getRenderEyeTransform(&eye);
      return eye.getPosition();
   }
   return object->getWorldBox().getCenter();
}

// With zero vectors, interpolateTick yields this same pose for any dt, so the camera does not
// slide in from its old place after a jump.
void Camera::resetDelta(const Point3F& pos, const Point3F& rot)
{
   mDelta.pos = pos;
   mDelta.rot = rot;
   mDelta.posVec.set(0.0f, 0.0f, 0.0f);
   mDelta.rotVec.set(0.0f, 0.0f, 0.0f);
}

Point3F Camera::rotationInput(CameraMode m, const Move* move) const
{
   Point3F rotVec(0.0f, 0.0f, 0.0f);
   if (m == StationaryMode || m == TrackObjectMode || (isOrbitMode(m) && mLocked))
   {
      if (m == TrackObjectMode && mOrbitObject)
      {
         const Point3F toward = anglesToward(getPosition(), orbitTarget(mOrbitObject));
         rotVec.x = toward.x - mRot.x;
         // Takes the short way round: from yaw 3.0 to -3.0 the raw difference is -6.0, which
         // becomes about 0.28.
         rotVec.z = wrapYaw(toward.z - mRot.z);
      }
   }
   else if (!move->trigger[2])
   {
      rotVec.x = move->pitch;
      rotVec.z = move->yaw;
   }
   return rotVec;
}

Point3F Camera::movementInput(CameraMode m, const Move* move, Point3F* start)
{
   F32 s = smMovementSpeed;
   if (move->trigger[0] || move->trigger[1])
      s *= 2.0f;
   const bool strafe = move->trigger[2];
   const F32 step = TickSec * s;
   const MatrixF& mat = getTransform();
   const Point3F right = mat.getColumn3F(0), forward = mat.getColumn3F(1), up = mat.getColumn3F(2);
   // While trigger[2] is held, rotationInput ignores yaw and pitch in the modes that take input,
   // and here they become sideways and vertical movement.
   const F32 strafeYaw = strafe ? move->yaw * 2.0f * step : 0.0f;
   const F32 strafePitch = strafe ? move->pitch * 2.0f * step : 0.0f;

   *start = getPosition();
   switch (m)
   {
      case FlyMode:
         return right * (move->x * step + strafeYaw) + forward * ((move->y + move->roll) * step) +
                up * (move->z * step - strafePitch);
      case OverheadMode:
      {
         // The up column stands in for forward, since a camera looking straight down has a
         // vertical forward column that flattens to nothing.
         Point3F v = flatDirection(right * (move->x * step + strafeYaw)) +
                     flatDirection(up * (move->y * step - strafePitch));
         v.z = (move->z + move->roll) * step;
         return v;
      }
      case OrbitObjectMode:
      case OrbitPointMode:
         if (m == OrbitObjectMode && mOrbitObject)
            mPosition = orbitTarget(mOrbitObject);
         *start = mDelta.pos;
         // Starts from mDelta.pos, the orbit centre, because getPosition returns the eye already
         // pulled back. Without Newton mode the whole gap closes in one tick; with it the gap acts
         // as a push that grows with distance.
         return mPosition + mOffset - *start;
      case EditOrbitMode:
      {
         // Moving forward shortens the orbit radius. It stops at zero, since a negative radius
         // would put the eye on the far side of the point.
         mCurrentEditOrbitDist -= move->y * step;
         mCurrentEditOrbitDist -= move->roll * step;
         if (mCurrentEditOrbitDist < 0.0f)
            mCurrentEditOrbitDist = 0.0f;
         mPosition = mEditOrbitPoint;
         setPosition(mPosition, mRot);
         MatrixF orbit = getTransform();
         calcEditOrbitPoint(&orbit, mRot);
         SceneObject::setTransform(orbit);
         *start = mPosition;
         return Point3F(0.0f, 0.0f, 0.0f);
      }
      default:
         return Point3F(0.0f, 0.0f, 0.0f);
   }
}

void Camera::processTick(const Move* move)
{
   Parent::processTick(move);

   if (SceneObject* mount = getObjectMount())
   {
      if (isGhost())
      {
         // The old pose is parked in the two vectors until the mount has moved the camera, then
         // turned into old minus new below.
         mDelta.rotVec = mRot;
         mDelta.posVec = getPosition();
      }
      MatrixF mat;
      mount->getMountTransform(getMountNode(), &mat);
      setTransform(mat);
      if (isGhost())
      {
         mDelta.pos = getPosition();
         mDelta.rot = mRot;
         mDelta.posVec = mDelta.posVec - mDelta.pos;
         mDelta.rotVec = mDelta.rotVec - mDelta.rot;
      }
      updateContainer();
      return;
   }

   if (move)
   {
      if (gEditingMission && mMode != FlyMode && mMode != EditOrbitMode)
         setFlyMode();

      // A local copy, so flying for lack of a valid orbit point does not change the stored mode.
      CameraMode m = mMode;
      if (m == EditOrbitMode)
      {
         if (mValidEditOrbitPoint)
         {
            mNewtonRotation = false;
            mVelocity.set(0.0f, 0.0f, 0.0f);
            mAngularVelocity.set(0.0f, 0.0f, 0.0f);
         }
         else
            m = FlyMode;
      }

      mDelta.rotVec = mRot;
      Point3F rotVec = rotationInput(m, move);
      if (!mNewtonRotation)
      {
         mRot.x += rotVec.x;
         mRot.z += rotVec.z;
      }
      else
      {
         rotVec.x *= 2.0f;
         rotVec.z *= 2.0f;
         // Input is an acceleration here, while drag and the turn itself run even without input,
         // so the camera coasts to rest.
         if (rotVec.len() > 0.0f)
            mAngularVelocity += rotVec * (mAngularForce / mMass * TickSec);
         mAngularVelocity -= mAngularVelocity * (mAngularDrag * TickSec);
         mRot += mAngularVelocity * TickSec;
      }
      mRot.x = mClampF(mRot.x, -MaxPitch, MaxPitch);

      Point3F pos;
      const Point3F posVec = movementInput(m, move, &pos);
      // Holds the starting position for now; the new one is subtracted from it further down. At dt
      // = 1 interpolateTick then gives the old pose and at dt = 0 the new one.
      mDelta.posVec = pos;
      if (!mNewtonMode)
         pos += posVec;
      else
      {
         F32 force = mFlyForce * (smMovementSpeed / 40.0f);
         if (move->trigger[0])
            force *= mSpeedMultiplier;
         F32 drag = mDrag;
         if (move->trigger[1])
            drag *= mBrakeMultiplier;
         if (posVec.len() > 0.0f)
            mVelocity += posVec * (force / mMass * TickSec);
         mVelocity -= mVelocity * (drag * TickSec);
         pos += mVelocity * TickSec;
      }

      setPosition(pos, mRot);
      // A Newton orbit needs this on the server too, because movementInput reads mDelta.pos as its
      // start on the next tick.
      if (isGhost() || (isOrbitMode(m) && mNewtonMode))
      {
         mDelta.pos = pos;
         mDelta.rot = mRot;
         mDelta.posVec = mDelta.posVec - mDelta.pos;
         mDelta.rotVec = mDelta.rotVec - mDelta.rot;
      }
      if (isOrbitMode(m))
      {
         // Done after the delta is stored, so mDelta keeps the orbit centre and not the eye
         // position.
         MatrixF eye = getTransform();
         validateEyePoint(1.0f, &eye);
         SceneObject::setTransform(eye);
      }
      setMaskBits(MoveMask);
   }

   if (getControllingClient() && getContainer())
      updateContainer();
}

void Camera::interpolateTick(F32 dt)
{
   Parent::interpolateTick(dt);

   if (SceneObject* mount = getObjectMount())
   {
      MatrixF mat;
      mount->getMountTransform(getMountNode(), &mat);
      setTransform(mat);
      return;
   }

   const Point3F rot = mDelta.rot + mDelta.rotVec * dt;
   if (isOrbitMode(mMode) && !mNewtonMode)
   {
      // The centre is read again for each frame, so the camera follows the target's rendered
      // movement between ticks.
      if (mMode == OrbitObjectMode && mOrbitObject)
         mPosition = orbitTarget(mOrbitObject);
      // Has to come before validateEyePoint, which casts its ray from the render position.
      setRenderPosition(mPosition + mOffset, rot);
      MatrixF eye = getRenderTransform();
      validateEyePoint(1.0f, &eye);
      SceneObject::setRenderTransform(eye);
      return;
   }
   if (mMode == EditOrbitMode && mValidEditOrbitPoint)
   {
      mPosition = mEditOrbitPoint;
      setRenderPosition(mPosition, rot);
      MatrixF orbit = getRenderTransform();
      calcEditOrbitPoint(&orbit, rot);
      SceneObject::setRenderTransform(orbit);
      return;
   }
   const Point3F pos = mDelta.pos + mDelta.posVec * dt;
   // The view is aimed afresh from the interpolated position. With Newton rotation on, the damped
   // angles are used instead, or the easing would not show.
   if (mMode == TrackObjectMode && mOrbitObject && !mNewtonRotation)
   {
      const Point3F toward = anglesToward(pos, orbitTarget(mOrbitObject));
      setRenderPosition(pos, Point3F(toward.x, rot.y, toward.z));
      return;
   }
   setRenderPosition(pos, rot);
   if (isOrbitMode(mMode))
   {
      MatrixF eye = getRenderTransform();
      validateEyePoint(1.0f, &eye);
      SceneObject::setRenderTransform(eye);
   }
}
