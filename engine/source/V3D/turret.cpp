// Turret: limits and speeds, the move clamp, ticking, turning, the activate animation and the nodes it
// writes, and driving another object.
#include "V3D/turret.h"

#include "V3D/gameConnection.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <limits>

// Moves become yaw and pitch angles, which are written into two nodes of the shape. On each tick
// the move comes from the controlling client or, failing that, from getAIMove; it is clamped, then
// updateRotation changes the angles and updateAnimation poses the shape. Between ticks
// interpolateTick rebuilds the angles from mRotStart and mRotDelta. Switching on or off only
// stores a flag and a start time, and the four state queries and the activate thread's position
// are worked out from those on demand.
IMPLEMENT_CO_NETOBJECT_V1(Turret);

namespace
{
   /// Seconds of a tick, for the per-tick speeds.
   constexpr F32 TickSeconds = 0.032f;

   /// Into [-pi, pi] by whole turns.
   F32 wrapWhole(F32 angle)
   {
      // The remainder keeps the sign of the angle and lies within one turn, so a single correction
      // is enough: 4 becomes about -2.283.
      angle = mFmod(angle, M_2PI_F);
      if (angle > M_PI_F)
         angle -= M_2PI_F;
      else if (angle < -M_PI_F)
         angle += M_2PI_F;
      return angle;
   }

   /// Into [-pi, pi] by at most one turn.
   F32 wrapOnce(F32 angle)
   {
      // One turn is enough only up to 3 pi either way. clampMove stays inside that: a wrapped yaw
      // of at most pi plus a stored yaw of at most 2 pi.
      if (angle > M_PI_F)
         angle -= M_2PI_F;
      else if (angle < -M_PI_F)
         angle += M_2PI_F;
      return angle;
   }
} // namespace

Turret::Turret()
{
   mTypeMask |= TurretObjectType;
}

void Turret::initPersistFields()
{
   Parent::initPersistFields();
}

U32 Turret::activateMilliseconds(F32 activateTime)
{
   // The product is converted as it stands when it fits; outside the range the conversion is undefined.
   const F32 ms = activateTime * 1000.0f;
   // The negated test also catches NaN, which fails every comparison.
   if (!(ms > 0.0f))
      return 0;
   // The bound is 2 to the power 32, the first float that no longer fits in a U32.
   if (ms >= 4294967296.0f)
      return std::numeric_limits<U32>::max();
   return U32(ms);
}

void Turret::setTurretOptions(F32 maxYawSpeed, F32 maxPitchSpeed, F32 activateTime, F32 minYaw, F32 maxYaw,
                              F32 minPitch, F32 maxPitch)
{
   // Degrees per second become radians per tick: 90 gives 1.5708 * 0.032, about 0.0503.
   mYawSpeed = mDegToRad(maxYawSpeed) * TickSeconds;
   mPitchSpeed = mDegToRad(maxPitchSpeed) * TickSeconds;
   // Passing through whole milliseconds drops any fraction, so 0.0015 seconds is stored as 1.
   mActivateTimeMs = F32(activateMilliseconds(activateTime));

   // Both yaw limits are forced to include zero, so the rest position is always reachable: a
   // minimum of 20 degrees becomes 0. Anything at or beyond half a turn becomes exactly pi.
   if (minYaw > 0.0f)
      minYaw = 0.0f;
   mMinYaw = minYaw <= -180.0f ? -M_PI_F : mDegToRad(minYaw);
   if (maxYaw < 0.0f)
      maxYaw = 0.0f;
   mMaxYaw = maxYaw >= 180.0f ? M_PI_F : mDegToRad(maxYaw);

   // Pitch follows the same rule, with a quarter turn as the widest limit on either side.
   if (minPitch > 0.0f)
      minPitch = 0.0f;
   mMinPitch = minPitch < -90.0f ? -M_HALFPI_F : mDegToRad(minPitch);
   if (maxPitch < 0.0f)
      maxPitch = 0.0f;
   mMaxPitch = maxPitch > 90.0f ? M_HALFPI_F : mDegToRad(maxPitch);

   if (isServerObject())
      setMaskBits(OptionsMask);
}

void Turret::resetTurretOptions()
{
   const TurretData* data = getTurretData();
   if (!data)
      return;
   setTurretOptions(data->maxYawSpeed, data->maxPitchSpeed, data->activateTime, data->minYaw, data->maxYaw,
                    data->minPitch, data->maxPitch);
}

//-----------------------------------------------------------------------------
// Activation

bool Turret::activationRunning() const
{
   // The sum is taken in 64 bits so that it cannot wrap: a start of 4294967000 plus 2000 stays
   // later than the start. A start of 0 means no switch has been made yet, which counts as not
   // running.
   const U64 end = U64(mActivateStart) + U64(mActivateTimeMs);
   return mActivateStart != 0 && U64(Sim::getCurrentTime()) < end;
}

void Turret::activeChanged(bool active)
{
   mActive = active;
   mActivateStart = Sim::getCurrentTime();
}

void Turret::setActive(bool active)
{
   // Setting the same state again must not reach activeChanged, which would restart the timing.
   if (active == mActive)
      return;
   activeChanged(active);
   if (isServerObject())
      setMaskBits(ActiveMask);
}

// Exactly one of these four holds at any moment. With a start at 5000 and a time of 2000, an
// activating turret reports isActivating up to 6999 and isActivated from 7000.
bool Turret::isActivating() const { return mActive && activationRunning(); }
bool Turret::isActivated() const { return mActive && !activationRunning(); }
bool Turret::isDeactivating() const { return !mActive && activationRunning(); }
bool Turret::isDeactivated() const { return !mActive && !activationRunning(); }

//-----------------------------------------------------------------------------
// Lifecycle

bool Turret::onAdd()
{
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   addToScene();
   scriptOnAdd();
   return true;
}

void Turret::onRemove()
{
   // The controlled object is released first, while the turret is still in the scene, so it keeps
   // no link to a turret that is going away.
   setControlObject(nullptr);
   scriptOnRemove();
   removeFromScene();
   Parent::onRemove();
}

bool Turret::onNewDataBlock(GameBaseData* dataBlock)
{
   // This is read before the parent takes the new block, so the script call is made only when one
   // datablock replaces another, not on the first assignment.
   const bool reload = mDataBlock != nullptr;
   if (!takeTurretDataBlock(dataBlock))
      return false;
   if (reload)
      scriptOnNewDataBlock();
   return true;
}

bool Turret::takeTurretDataBlock(GameBaseData* dataBlock)
{
   // The type is checked before the parent is called, so a null or wrong kind of block leaves the
   // turret as it was.
   auto* data = dynamic_cast<TurretData*>(dataBlock);
   if (!data)
      return false;
   if (!Parent::onNewDataBlock(dataBlock))
      return false;

   // The shape base has just built its instance on this same shape file, with its damage, hulk and script
   // threads on it; a second instance would leave those threads pointing into a deleted one.
   mActivateThread = nullptr;
   if (mShapeInstance)
   {
      const S32 nodes = S32(mShapeInstance->nodeTransforms.size());
      for (S32 node : {data->turretNode, data->weaponNode})
         if (node >= 0 && node < nodes)
            mShapeInstance->setNodeControl(node, TSShapeInstance::NodeHandsOff);
      const S32 sequence = getShape()->findSequence("activate");
      if (sequence != -1)
      {
         Con::printf("ACTIVATE sequence found");
         mActivateThread = mShapeInstance->addThread();
         mShapeInstance->setSequence(mActivateThread, sequence, 0.0f);
         // A time scale of zero stops the thread from advancing by itself; updateAnimation sets
         // its position.
         mActivateThread->setTimeScale(0.0f);
      }
   }

   if (isServerObject())
      resetTurretOptions();
   return true;
}

//-----------------------------------------------------------------------------
// Moves and turning

void Turret::clampMove(Move* move, bool skipSpeedLimit) const
{
   F32 y = wrapWhole(move->yaw);
   F32 current = mRot.z;
   const F32 target = wrapOnce(y + current);
   current = wrapOnce(current);

   // Across the seam behind the turret a turn within its limits keeps its delta as it is.
   const bool crossesSeam = (current < 0.0f) != (target < 0.0f) &&
                            ((current > M_HALFPI_F && target < -M_HALFPI_F) ||
                             (target > M_HALFPI_F && current < -M_HALFPI_F));
   const bool seamHeld = !mControlObject && target >= mMinYaw && target <= mMaxYaw && crossesSeam;

   // The excess over the limit is taken off the delta: with a limit of 45 degrees, a yaw of 40 and
   // a move of 10, the target is 50 and the delta becomes 5.
   if (target < mMinYaw)
      y -= target - mMinYaw;
   else if (target > mMaxYaw)
      y -= target - mMaxYaw;
   if (!seamHeld)
      y = wrapOnce(y);

   // Pitch gets only the speed limit here; its range is enforced in updateRotation.
   F32 pitch = move->pitch;
   if (!skipSpeedLimit)
   {
      y = mClampF(y, -mYawSpeed, mYawSpeed);
      if (pitch < -mPitchSpeed)
         pitch = -mPitchSpeed;
      else if (pitch > mPitchSpeed)
         pitch = mPitchSpeed;
   }
   move->yaw = y;
   move->pitch = pitch;
}

void Turret::setPendingMove(const Move& move)
{
   // There is a single slot, so a second call before the move is used replaces the first.
   mPendingMove = move;
   mHasPendingMove = true;
}

bool Turret::getAIMove(Move* move)
{
   if (mHasPendingMove)
   {
      *move = mPendingMove;
      mHasPendingMove = false;
   }
   else
   {
      // Without a pending move, only a deactivating turret that is not yet at rest moves by
      // itself.
      if (!isDeactivating() || (mRot.x == 0.0f && mRot.z == 0.0f))
         return false;
      *move = NullMove;
      // The whole way back is requested and clampMove cuts it to one tick's turn. It also wraps
      // the yaw, so a turret at 6.0 asks for about 0.283 forward and takes the short way.
      move->yaw = -mRot.z;
      move->pitch = -mRot.x;
   }
   clampMove(move, false);
   return true;
}

void Turret::updateRotation(const Move& move)
{
   const Point3F old = mRot;
   F32 d = move.pitch;
   // A delta above pi counts as a turn the other way: 6.2 becomes about -0.083.
   if (d > M_PI_F)
      d -= M_2PI_F;
   mRot.x = mClampF(old.x + d, mMinPitch, mMaxPitch);
   d = move.yaw;
   if (d > M_PI_F)
      d -= M_2PI_F;
   mRot.z = old.z + d;
   mRot.y = 0.0f;

   // The delta runs from new to old and is taken before the yaw is wrapped, so crossing zero still
   // interpolates the short way. From 6.2 by 0.2 the yaw is 6.4 and the delta -0.2; the yaw then
   // wraps to about 0.117, and adding the delta gives -0.083, the same direction as 6.2.
   mRotDelta.set(old.x - mRot.x, 0.0f, old.z - mRot.z);
   if (mRot.z < 0.0f)
      mRot.z += M_2PI_F;
   else if (mRot.z > M_2PI_F)
      mRot.z -= M_2PI_F;
   mRotStart = mRot;
}

void Turret::updateAnimation()
{
   if (!mShapeInstance)
      return;
   if (mActivateThread)
   {
      F32 pos;
      if (activationRunning())
      {
         // A quarter of the way through, the position is 0.25 when switching on and 0.75 when
         // switching off. An activation time of 0 ends as it starts, so it does not reach this
         // division.
         pos = F32(Sim::getCurrentTime() - mActivateStart) / mActivateTimeMs;
         if (!mActive)
            pos = 1.0f - pos;
      }
      else
         pos = mActive ? 1.0f : 0.0f;
      mShapeInstance->setPos(mActivateThread, pos);
   }

   // Hands-off nodes keep what is written here as their local transform; the animation puts them under
   // their parents.
   const TurretData* data = getTurretData();
   const TSShape* shape = getShape();
   const S32 nodes = S32(mShapeInstance->nodeTransforms.size());
   if (data->turretNode >= 0 && data->turretNode < nodes)
   {
      MatrixF& mat = mShapeInstance->nodeTransforms[data->turretNode];
      // The node is rotated and then placed at its default translation, so it turns about its rest
      // position.
      mat.set(Point3F(0.0f, 0.0f, mRot.z));
      mat.setPosition(shape->defaultTranslations[data->turretNode]);
   }
   if (data->weaponNode >= 0 && data->weaponNode < nodes)
   {
      MatrixF& mat = mShapeInstance->nodeTransforms[data->weaponNode];
      mat.set(Point3F(mRot.x, 0.0f, 0.0f));
      mat.setPosition(shape->defaultTranslations[data->weaponNode]);
   }
   // The flag has to be set before animate so that the matrices just written count in this pose.
   mShapeInstance->setDirty(TSShapeInstance::TransformsDirty);
   mShapeInstance->animate();
}

void Turret::processTick(const Move* move)
{
   Move own;
   const Move* used = nullptr;
   // A client's move takes precedence, and a pending move then stays stored until a tick without
   // one.
   if (move)
   {
      // A controlling client may turn as fast as it likes, within the limits.
      own = *move;
      clampMove(&own, true);
      used = &own;
   }
   else if (getAIMove(&own))
      used = &own;

   if (used)
   {
      setImageTriggerState(0, used->trigger[0]);
      setImageTriggerState(1, used->trigger[1]);
   }
   if (mControlObject && !used)
      mControlObject->processTick(nullptr);

   Parent::processTick(used);

   if (!used)
   {
      // A client without a move leaves its angles alone. The server goes on with NullMove, so the
      // rotation step still runs and the last turn's delta is not kept.
      if (isClientObject())
         return;
      used = &NullMove;
   }

   MatrixF mat;
   if (getCarriedTransform(false, &mat))
   {
      Parent::setTransform(mat);
      setRenderTransform(mat);
   }
   mLastMove = *used;
   updateRotation(*used);
   updateAnimation();
   if (isServerObject())
      setMaskBits(RotationMask);
}

void Turret::interpolateTick(F32 delta)
{
   Parent::interpolateTick(delta);
   if (mControlObject)
      mControlObject->interpolateTick(delta);
   MatrixF mat;
   if (getCarriedTransform(true, &mat))
      setRenderTransform(mat);
   // A delta of 1 gives the angles before the tick and 0 those after it. The result is stored in
   // mRot, where updateRotation begins, so the last interpolation before a tick must use 0 or the
   // turn would start from an in-between angle.
   if (delta == 0.0f)
      mRot = mRotStart;
   else
      mRot = mRotStart + mRotDelta * delta;
   updateAnimation();
}

//-----------------------------------------------------------------------------
// Control

void Turret::setControllingClient(GameConnection* connection)
{
   Parent::setControllingClient(connection);
   if (mControlObject)
      mControlObject->setControllingClient(connection);
}

GameBase* Turret::getControlObject()
{
   return mControlObject;
}

void Turret::setControlObject(GameBase* object)
{
   // The old object's links are cut before the new object is examined, so even a call with null
   // releases it.
   if (mControlObject)
   {
      mControlObject->setControllingObject(nullptr);
      mControlObject->setControllingClient(nullptr);
   }
   auto* shape = dynamic_cast<ShapeBase*>(object);
   // Null, an object that is not a ShapeBase and the turret itself all end with no control object.
   // Controlling itself would make setControllingClient call itself without end.
   if (shape && shape != this)
   {
      // Earlier controllers let go before the new links are set, because a turret's
      // setControlObject clears the shape's links and would wipe the new ones.
      if (GameBase* controller = shape->getControllingObject())
         controller->setControlObject(nullptr);
      if (GameConnection* client = shape->getControllingClient())
         client->setControlObject(nullptr);
      mControlObject = shape;
      shape->setControllingObject(this);
      shape->setControllingClient(getControllingClient());
   }
   else
      mControlObject = nullptr;
}

void Turret::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query)
{
   SceneObject* mount = getObjectMount();
   if (mControlObject && mControlObject != mount)
   {
      // The query is answered from the controlled object, so the turret and its mount are put in
      // scope here explicitly.
      connection->objectInScope(this);
      if (mount)
         connection->objectInScope(mount);
      mControlObject->onCameraScopeQuery(connection, query);
   }
   else
      Parent::onCameraScopeQuery(connection, query);
}

void Turret::disableCollision()
{
   Parent::disableCollision();
   // A rider that is itself a turret passes the call on to its own riders in the same way.
   for (SceneObject* rider = getMountList(); rider; rider = rider->getMountLink())
      rider->disableCollision();
}

void Turret::enableCollision()
{
   Parent::enableCollision();
   for (SceneObject* rider = getMountList(); rider; rider = rider->getMountLink())
      rider->enableCollision();
}
