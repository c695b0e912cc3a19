// Player on the wire: the ghost update other clients see, the control data of the controlling client,
// the warp that blends a ghost toward a correction, the control object and the scope query.
#include "V3D/player.h"

#include "V3D/gameConnection.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "math/mMathFn.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>

// A correction that takes no more than this many ticks of travel is not warped; startWarp bends
// the current tick instead.
F32 Player::smMinWarpTicks = 0.5f;
S32 Player::smMaxWarpTicks = 3;
// unpackUpdate reloads the ghost's prediction count with this on each movement update.
S32 Player::smMaxPredictionTicks = 30;
bool Player::smRenderMyPlayer = true;
bool Player::smRenderMyItems = true;
bool Player::smRenderCollision = false;

namespace
{
   // The widths are shared by the writing and reading methods, so a change alters both ends of the
   // stream. Ten bits carry actions up to 1023.
   constexpr S32 ActionBits = 10;
   constexpr S32 ActionStateBits = 3;
   constexpr S32 RecoverTicksBits = 7;
   constexpr S32 ImpactSoundBits = 3;
   constexpr S32 CoverHoldBits = 2;
   constexpr S32 SpeedBits = 13;
   // Speeds travel in steps of 1/32, so 8191 stands for just under 256; packUpdate caps faster
   // ones at that.
   constexpr S32 MaxSentSpeed = (1 << SpeedBits) - 1;
   constexpr S32 JumpContactBits = 4;
   constexpr F32 PositionPrecision = 0.01f;
   constexpr F32 MinSentSpeed = 0.02f;
   constexpr S32 SittingMountPending = 416;

   F32 wrapPi(F32 angle)
   {
      while (angle > M_PI_F)
         angle -= M_2PI_F;
      while (angle < -M_PI_F)
         angle += M_2PI_F;
      return angle;
   }
}

void Player::consoleInit()
{
   Con::addVariable("Player::minWarpTicks", TypeF32, &smMinWarpTicks);
   Con::addVariable("Player::maxWarpTicks", TypeS32, &smMaxWarpTicks);
   Con::addVariable("Player::maxPredictionTicks", TypeS32, &smMaxPredictionTicks);
   Con::addVariable("pref::Player::renderMyPlayer", TypeBool, &smRenderMyPlayer);
   Con::addVariable("pref::Player::renderMyItems", TypeBool, &smRenderMyItems);
   Con::addVariable("Player::renderCollision", TypeBool, &smRenderCollision);
}

// unpackUpdate must read the same fields in the same order and widths. Each optional part follows
// its own flag, so a reader can tell what was left out.
U32 Player::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   const bool initial = mask & InitialUpdateMask;

   // The signed format covers -1 to 1, hence the clamp.
   stream->writeSignedFloat(mClampF(mTranquilizer, -1.0f, 1.0f), 6);
   stream->writeFlag(mInCover);
   stream->writeFlag(mCoverPose);
   stream->writeInt(mCoverHold & 3, CoverHoldBits);

   // Left out of the initial update, so a client that has just received the ghost does not hear an
   // old landing.
   if (stream->writeFlag((mask & ImpactMask) && !initial))
      stream->writeInt(S32(mImpactSound), ImpactSoundBits);

   // Clients choose the table's actions themselves; only a script-played one travels.
   const U32 action = mActionAnimation.action;
   if (stream->writeFlag((mask & ActionMask) && action != PlayerData::NullAction &&
                         action >= U32(PlayerData::NumTableActions)))
   {
      stream->writeInt(S32(action), ActionBits);
      stream->writeFlag(mActionAnimation.holdAtEnd);
      stream->writeFlag(mActionAnimation.atEnd);
      stream->writeFlag(mActionAnimation.firstPerson);
      if (!mActionAnimation.atEnd)
      {
         // Only a new ghost needs the position, to join the animation part way; the others start
         // it from its beginning.
         const F32 pos = mActionAnimation.thread ? mActionAnimation.thread->getPos() : 0.0f;
         if (stream->writeFlag(initial && pos > 0.0f))
            stream->writeSignedFloat(pos, 6);
      }
   }

   const U32 arm = mArmAnimation.action;
   // A new ghost is not told about an arm action equal to the datablock's lookAction. Any other
   // arm action is sent.
   if (stream->writeFlag((mask & ActionMask) && arm != PlayerData::NullAction &&
                         !(initial && arm == U32(getPlayerData()->lookAction))))
   {
      stream->writeInt(S32(arm), ActionBits);
      stream->writeFlag(mArmPlayOnce);
      stream->writeFloat(mClampF(mArmPlayOnceTimeScale, 0.0f, 1.0f), 6);
   }

   // The controlling client has the rest from its control data.
   if (stream->writeFlag(getControllingClient() == connection && !initial))
      return retMask;

   // From here on nothing is sent to the controlling client except in its initial update.
   if (stream->writeFlag(mask & MoveMask))
   {
      stream->writeFlag(mFalling);
      stream->writeInt(S32(mState), ActionStateBits);
      if (stream->writeFlag(mState == RecoverState))
         stream->writeInt(mRecoverTicks, RecoverTicksBits);
      stream->writeCompressedPoint(getPosition(), PositionPrecision);
      const F32 speed = mVelocity.len();
      if (stream->writeFlag(speed > MinSentSpeed))
      {
         stream->writeNormalVector(mVelocity / speed, 10);
         // A speed of 10.3 becomes 329 and is read back as 10.28125. The direction travels apart
         // as a unit vector, which the speed test above keeps from dividing by zero.
         stream->writeInt(std::min(S32(speed * 32.0f), MaxSentSpeed), SpeedBits);
      }
      const PlayerData* data = getPlayerData();
      // updateMove keeps the yaw within one turn, so the quotient fits the 0 to 1 range of the
      // format.
      stream->writeFloat(mRot.z / M_2PI_F, 7);
      stream->writeSignedFloat(mHead.x / data->maxLookAngle, 6);
      stream->writeSignedFloat(mHead.z / data->maxLookAngle, 6);
      mDelta.move.pack(stream);
      // False tells the reader to place the ghost at the new position instead of blending toward
      // it.
      stream->writeFlag(!(mask & NoWarpMask));
   }
   // A maximum of zero is sent as zero energy instead of dividing by it.
   const F32 maxEnergy = getMaxEnergy();
   stream->writeFloat(maxEnergy > 0.0f ? mClampF(mEnergy / maxEnergy, 0.0f, 1.0f) : 0.0f, 5);
   return retMask;
}

void Player::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   const PlayerData* data = getPlayerData();

   mTranquilizer = stream->readSignedFloat(6);
   mInCover = stream->readFlag();
   mCoverPose = stream->readFlag();
   mCoverHold = stream->readInt(CoverHoldBits);
   if (stream->readFlag())
      mImpactSound = U32(stream->readInt(ImpactSoundBits));

   if (stream->readFlag())
   {
      const U32 action = U32(stream->readInt(ActionBits));
      const bool hold = stream->readFlag();
      const bool atEnd = stream->readFlag();
      const bool fsp = stream->readFlag();
      bool havePos = false;
      F32 pos = 0.0f;
      // atEnd is tested first because the writer sends no position flag for a finished animation;
      // reading one would shift all that follows.
      if (!atEnd && stream->readFlag())
      {
         havePos = true;
         pos = stream->readSignedFloat(6);
      }
      // An index past this datablock's list names nothing here.
      if (data && action < U32(data->actionCount))
      {
         // Before the object is added no thread is started; the fields are only stored.
         if (isProperlyAdded())
         {
            setActionThread(action, true, hold, true, fsp, false);
            TSThread* thread = mActionAnimation.thread;
            if (thread && atEnd)
            {
               // A finished animation must show its last frame at once, so any running blend is
               // dropped. Played backward, the end is position 0.
               mShapeInstance->clearTransition(thread);
               mShapeInstance->setPos(thread, mActionAnimation.forward ? 1.0f : 0.0f);
               if (inDeathAnim())
                  mDeath.lastPos = 1.0f;
            }
            else if (thread && havePos)
            {
               mShapeInstance->setPos(thread, pos);
               if (inDeathAnim())
                  mDeath.lastPos = pos;
            }
            mActionAnimation.atEnd = atEnd;
            mMountPending = isClientObject() && inSittingAnim() ? SittingMountPending : 0;
         }
         else
         {
            mActionAnimation.action = action;
            mActionAnimation.holdAtEnd = hold;
            mActionAnimation.atEnd = atEnd;
            mActionAnimation.firstPerson = fsp;
         }
      }
   }

   if (stream->readFlag())
   {
      const U32 arm = U32(stream->readInt(ActionBits));
      mArmPlayOnce = stream->readFlag();
      const F32 timeScale = stream->readFloat(6);
      // The action and time scale have been read by now, so an index out of range is ignored
      // without losing the place in the stream.
      if (data && arm < U32(data->actionCount))
      {
         if (isProperlyAdded())
            setArmThread(arm);
         else
            mArmAnimation.action = arm;
      }
      // An arm action that is not played once gets a time scale of 0, so its thread does not
      // advance by itself.
      if (mArmPlayOnce)
      {
         mArmPlayOnceTimeScale = timeScale;
         if (isProperlyAdded() && mArmAnimation.thread)
         {
            mShapeInstance->setPos(mArmAnimation.thread, 0.0f);
            mArmAnimation.thread->setTimeScale(timeScale);
         }
      }
      else if (isProperlyAdded() && mArmAnimation.thread)
         mArmAnimation.thread->setTimeScale(0.0f);
   }

   // For the controlling client the update ends here, with no movement and no energy to read.
   if (stream->readFlag())
      return;

   if (stream->readFlag())
   {
      mDelta.predictionCount = smMaxPredictionTicks;
      mFalling = stream->readFlag();
      const ActionState state = ActionState(stream->readInt(ActionStateBits));
      const S32 recoverTicks = stream->readFlag() ? stream->readInt(RecoverTicksBits) : 0;
      // Three bits can carry values past RecoverState; such a state is dropped after its ticks
      // have been read.
      if (state <= RecoverState)
         setState(state, recoverTicks);

      Point3F pos;
      stream->readCompressedPoint(&pos, PositionPrecision);
      // Taken before the velocity is overwritten, since startWarp averages the old and new speeds.
      const F32 oldSpeed = mVelocity.len();
      if (stream->readFlag())
      {
         Point3F dir;
         stream->readNormalVector(&dir, 10);
         mVelocity = dir * (F32(stream->readInt(SpeedBits)) / 32.0f);
      }
      else
         mVelocity.set(0.0f, 0.0f, 0.0f);

      Point3F rot(0.0f, 0.0f, stream->readFloat(7) * M_2PI_F);
      const F32 maxLook = data ? data->maxLookAngle : 1.0f;
      mHead.x = stream->readSignedFloat(6) * maxLook;
      mHead.z = stream->readSignedFloat(6) * maxLook;
      mDelta.move.unpack(stream);
      mDelta.head = mHead;
      mDelta.headVec.set(0.0f, 0.0f, 0.0f);

      // The flag is read before the second test, so its bit is consumed even for an object that is
      // not yet added.
      if (stream->readFlag() && isProperlyAdded())
         startWarp(pos, rot.z, oldSpeed);
      else
      {
         mDelta.pos = pos;
         mDelta.posVec.set(0.0f, 0.0f, 0.0f);
         mDelta.rot = rot;
         mDelta.rotVec.set(0.0f, 0.0f, 0.0f);
         mDelta.warpTicks = 0;
         mDelta.dt = 0.0f;
         setPosition(pos, rot);
      }
   }
   const F32 energy = stream->readFloat(5);
   setEnergyLevel(energy * getMaxEnergy());
}

void Player::startWarp(const Point3F& pos, F32 yaw, F32 oldSpeed)
{
   // Measured from the end point of the current tick, not from the position being drawn.
   mDelta.warpOffset = pos - mDelta.pos;
   const F32 travel = (mVelocity.len() + oldSpeed) * 0.5f * TickSec;
   // A script may set the limit below one tick: a warp takes at least one.
   const S32 maxTicks = std::max(smMaxWarpTicks, 1);
   // Expresses the error in ticks of normal travel: an offset of 0.9 at 0.3 a tick is 3 ticks and
   // gets a warp, while 0.1 is a third of a tick and does not. A ghost that barely moves would
   // divide by almost zero, so it takes the full limit.
   const F32 ticks = travel > 0.00001f ? mDelta.warpOffset.len() / travel : F32(maxTicks);
   mDelta.warpTicks = ticks > smMinWarpTicks ? std::max(S32(mFloor(ticks + 0.5f)), 1) : 0;

   if (mDelta.warpTicks)
   {
      // The offsets become shares per tick. A 6 tick estimate under a limit of 3 is covered in 3
      // larger steps. Wrapping the yaw difference makes the ghost turn the shorter way.
      mDelta.warpTicks = std::min(mDelta.warpTicks, maxTicks);
      const F32 n = F32(mDelta.warpTicks);
      mDelta.warpOffset /= n;
      mDelta.rotOffset.set(-mDelta.rot.x / n, -mDelta.rot.y / n, wrapPi(yaw - mDelta.rot.z) / n);
      return;
   }

   // A small correction: bend the interpolation of the current tick so it ends at the new position.
   const F32 f = mDelta.dt;
   // At the very end of the tick there is nothing left to bend, and f could not be used as a
   // divisor.
   if (f == 0.0f)
   {
      mDelta.posVec.set(0.0f, 0.0f, 0.0f);
      mDelta.rotVec.set(0.0f, 0.0f, 0.0f);
   }
   else
   {
      // Chosen so that the interpolated point does not jump. With pos 10, posVec -1 and f 0.5 the
      // point is 9.5; for a new pos of 10.2 posVec becomes -1.4, and 10.2 - 0.7 is again 9.5.
      mDelta.posVec = (mDelta.pos + mDelta.posVec * f - pos) / f;
      mDelta.rotVec.z = wrapPi(mRot.z - yaw) / f;
   }
   mDelta.pos = pos;
   mDelta.rot.set(0.0f, 0.0f, yaw);
   setPosition(pos, mDelta.rot);
}

// Mirrored by readPacketData, field for field. Position, velocity and angles go as full floats,
// unlike the rounded values of packUpdate.
void Player::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);

   stream->writeInt(S32(mState), ActionStateBits);
   if (stream->writeFlag(mState == RecoverState))
      stream->writeInt(mRecoverTicks, RecoverTicksBits);
   if (stream->writeFlag(mJumpDelay > 0))
      stream->writeInt(mJumpDelay, RecoverTicksBits);

   // A mounted player sends neither position nor velocity, and the reader then keeps its current
   // position.
   if (stream->writeFlag(!isMounted()))
   {
      const Point3F pos = getPosition();
      stream->write(pos.x);
      stream->write(pos.y);
      stream->write(pos.z);
      stream->write(mVelocity.x);
      stream->write(mVelocity.y);
      stream->write(mVelocity.z);
      // Both ends set the same point at the same place in the stream, because later compressed
      // points are coded relative to it.
      stream->setCompressionPoint(pos);
      // Four bits hold 0 to 15, so a longer time off the ground is sent as 15.
      stream->writeInt(S32(std::min(mJumpSurfaceLastContact, 15u)), JumpContactBits);
   }
   stream->write(mHead.x);
   stream->write(mHead.z);
   stream->write(mRot.z);

   ShapeBase* control = mControlObject;
   // An object that has no ghost on this connection is sent as none, which makes the client
   // release the one it controls.
   const S32 index = control ? connection->getGhostIndex(control) : -1;
   if (stream->writeFlag(index >= 0))
   {
      stream->writeInt(index, NetConnection::GhostIdBitSize);
      control->writePacketData(connection, stream);
   }
}

void Player::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);

   mState = ActionState(stream->readInt(ActionStateBits));
   mRecoverTicks = stream->readFlag() ? stream->readInt(RecoverTicksBits) : 0;
   mJumpDelay = stream->readFlag() ? stream->readInt(RecoverTicksBits) : 0;

   Point3F pos = getPosition();
   if (stream->readFlag())
   {
      stream->read(&pos.x);
      stream->read(&pos.y);
      stream->read(&pos.z);
      stream->read(&mVelocity.x);
      stream->read(&mVelocity.y);
      stream->read(&mVelocity.z);
      stream->setCompressionPoint(pos);
      mJumpSurfaceLastContact = U32(stream->readInt(JumpContactBits));
   }
   stream->read(&mHead.x);
   stream->read(&mHead.z);
   Point3F rot(0.0f, 0.0f, 0.0f);
   stream->read(&rot.z);
   // The three bits may name no valid state; movement is the fallback.
   if (mState > RecoverState)
      mState = MoveState;
   setPosition(pos, rot);
   // Control data is placed exactly: clearing the vectors, the warp and dt leaves no blend from an
   // earlier position.
   mDelta.pos = pos;
   mDelta.posVec.set(0.0f, 0.0f, 0.0f);
   mDelta.rot = rot;
   mDelta.rotVec.set(0.0f, 0.0f, 0.0f);
   mDelta.head = mHead;
   mDelta.headVec.set(0.0f, 0.0f, 0.0f);
   mDelta.warpTicks = 0;
   mDelta.dt = 0.0f;

   if (stream->readFlag())
   {
      const S32 index = stream->readInt(NetConnection::GhostIdBitSize);
      // A ghost index that names no shape of this client cannot be asked for its data.
      auto* control = stream->hasError() ? nullptr : dynamic_cast<ShapeBase*>(connection->resolveGhost(index));
      if (!control)
      {
         // Only the object itself knows how long its data is, so without it the rest cannot be
         // skipped and reading stops with an error.
         NetConnection::setLastError("Invalid packet. (control object ghost %d is no shape)", index);
         return;
      }
      setControlObject(control);
      control->readPacketData(connection, stream);
   }
   else
      setControlObject(nullptr);
}

void Player::setControlObject(GameBase* object)
{
   // Controlling itself means controlling nothing else.
   auto* shape = object == this ? nullptr : dynamic_cast<ShapeBase*>(object);
   // Nothing to release or take over; repeated packets naming the same object end here.
   if (shape == mControlObject)
      return;
   if (ShapeBase* old = mControlObject)
   {
      old->setControllingObject(nullptr);
      old->setControllingClient(nullptr);
   }
   if (shape)
   {
      // Whatever drove the object before lets it go.
      if (GameBase* previous = shape->getControllingObject())
         previous->setControlObject(nullptr);
      // Has to follow the release above: a previous Player clears the shape's controlling object
      // and client as it lets go, which would wipe these two values if they were set first.
      shape->setControllingObject(this);
      shape->setControllingClient(getControllingClient());
   }
   mControlObject = shape;
}

void Player::setControllingClient(GameConnection* connection)
{
   Parent::setControllingClient(connection);
   // The controlled object follows its player to the new client, or to none when connection is
   // null.
   if (ShapeBase* control = mControlObject)
      control->setControllingClient(connection);
}

void Player::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query)
{
   ShapeBase* control = mControlObject;
   // Controlling its own mount counts as the normal case and leaves the query to the parent class.
   if (!control || control == getObjectMount())
   {
      Parent::onCameraScopeQuery(connection, query);
      return;
   }
   // The query is handed to the controlled object below, so the player and its mount are put in
   // scope explicitly.
   connection->objectInScope(this);
   if (SceneObject* mount = getObjectMount())
      connection->objectInScope(mount);
   control->onCameraScopeQuery(connection, query);
}
