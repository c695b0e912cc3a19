// Player: construction, add and remove, the datablock change, damage, placing the character, and the
// tick driver (processTick, interpolateTick, advanceTime).
#include "V3D/player.h"

#include "V3D/effects/cameraFXMgr.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameConnection.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

// Sets up and tears down a character and drives it through time. processTick first shares the
// input with a control object, then either takes one step of a warp or runs the movement. mDelta
// holds the position at the end of a tick and the vector back to its start; interpolateTick draws
// between the two, and advanceTime handles the per-frame work such as animation, splashes and the
// camera. Placement goes through setPosition or setRenderPosition, which share placement. The
// object box, the scaled box and the convex have to change together, which applyBoxSize ensures.
IMPLEMENT_CO_NETOBJECT_V1(Player);

S32 Player::smDisplacementNesting = 0;

Player::Player()
{
   mTypeMask |= PlayerObjectType;
   mNetFlags |= Ghostable;
   mConvex.setObject(this);
   mConvex.setType(BoxConvexType);
   mDelta.move = NullMove;
}

Player::~Player() = default;

bool Player::onAdd()
{
   // Taken before Parent::onAdd, so setState below starts from this value whatever that call does
   // to mState.
   const ActionState received = mState;
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   // A box far outside the world covers no character, so the first tick has to gather its
   // collision set afresh.
   mWorkingQueryBox.minExtents.set(-1e9f, -1e9f, -1e9f);
   mWorkingQueryBox.maxExtents.set(-1e9f, -1e9f, -1e9f);
   addToScene();
   setState(received, mRecoverTicks);

   // Every character starts upright in the standing box.
   mPose = PlayerData::StandPose;
   applyBoxSize(poseBoxSize(PlayerData::StandPose));

   if (mActionAnimation.action != PlayerData::NullAction)
   {
      // A copy, because setActionThread works on mActionAnimation and the old atEnd is still
      // needed afterwards.
      const ActionAnimationState kept = mActionAnimation;
      setActionThread(kept.action, true, kept.holdAtEnd, true, false, true);
      // An animation that had already ended is put on its last frame instead of playing again:
      // position 1 when forward, 0 when reversed. A corpse thus appears lying down rather than
      // falling anew.
      if (kept.atEnd && mActionAnimation.thread)
      {
         mShapeInstance->clearTransition(mActionAnimation.thread);
         mShapeInstance->setPos(mActionAnimation.thread, mActionAnimation.forward ? 1.0f : 0.0f);
         mActionAnimation.atEnd = true;
      }
      mMountPending = isClientObject() && inSittingAnim() ? 416 : 0;
   }
   if (mArmAnimation.action != PlayerData::NullAction)
      setArmThread(mArmAnimation.action);

   if (isClientObject())
   {
      PlayerData* data = getPlayerData();
      for (S32 i = 0; i < PlayerData::NumSplashEmitters; i++)
      {
         // Slots without a datablock stay null, which onRemove allows for.
         if (!data->splashEmitterList[i])
            continue;
         mSplashEmitter[i] = new ParticleEmitter;
         mSplashEmitter[i]->setDataBlock(data->splashEmitterList[i]);
         // An emitter that failed to register has to be deleted by hand; clearing its slot keeps
         // onRemove from touching it.
         if (!mSplashEmitter[i]->registerObject())
         {
            Con::warnf("Could not register splash emitter for class: %s", data->getName());
            delete mSplashEmitter[i];
            mSplashEmitter[i] = nullptr;
         }
      }
      // Both start where the character stands, so the first frame does not see a jump from the
      // origin as movement.
      mLastWaterPos = getPosition();
      mLastPos = mLastWaterPos;
      getCameraFXManager().clear();
   }
   else
      Con::executef3(mDataBlock, "onAdd", getIdString());
   return true;
}

void Player::onRemove()
{
   mControlObject = nullptr;
   if (isServerObject())
      Con::executef3(mDataBlock, "onRemove", getIdString());
   removeFromScene();
   for (ParticleEmitter*& emitter : mSplashEmitter)
      if (emitter)
      {
         // The emitter outlives the character until its last particles have gone and then deletes
         // itself; this object gives up its pointer.
         emitter->deleteWhenEmpty();
         emitter = nullptr;
      }
   for (SimObjectPtr<SFXSource>* source : {&mMoveBubbleSound, &mWaterBreathSound})
      if (!source->isNull())
      {
         (*source)->deleteObject();
         *source = nullptr;
      }
   mWorkingQueryBox.minExtents.set(-1e9f, -1e9f, -1e9f);
   mWorkingQueryBox.maxExtents.set(-1e9f, -1e9f, -1e9f);
   Parent::onRemove();
}

bool Player::onNewDataBlock(GameBaseData* dataBlock)
{
   // Read before Parent::onNewDataBlock takes the new datablock, since setupThreads needs the old
   // one.
   PlayerData* oldData = getPlayerData();
   PlayerData* data = dynamic_cast<PlayerData*>(dataBlock);
   if (!data || !Parent::onNewDataBlock(dataBlock))
      return false;
   if (mShapeInstance)
      setupThreads(oldData);
   // The standing box, whatever the pose: the next pose change resizes it.
   applyBoxSize(data->boxSize[PlayerData::StandPose]);
   Con::executef3(mDataBlock, "onNewDataBlock", getIdString());
   return true;
}

void Player::applyBoxSize(const Point3F& size)
{
   // The origin lies between the feet: a size of (1, 1, 2) gives a box from (-0.5, -0.5, 0) to
   // (0.5, 0.5, 2).
   mObjBox.minExtents.set(-size.x * 0.5f, -size.y * 0.5f, 0.0f);
   mObjBox.maxExtents.set(size.x * 0.5f, size.y * 0.5f, size.z);
   if (isProperlyAdded())
      resetWorldBox();
   // The convex holds its own copy of the box as centre and half size; for that example (0, 0, 1)
   // and (0.5, 0.5, 1).
   mConvex.mCenter = (mObjBox.minExtents + mObjBox.maxExtents) * 0.5f;
   mConvex.mHalfSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
   setScaledBox();
}

void Player::setScaledBox()
{
   // Starts from the unscaled box each time, so the scale never accumulates.
   mScaledBox = mObjBox;
   mScaledBox.minExtents.convolve(mObjScale);
   mScaledBox.maxExtents.convolve(mObjScale);
}

void Player::updateDamageLevel()
{
   // The level decides the state only when it changed: a state set on its own (a script's "Destroyed")
   // also passes through here and must stay.
   if (isServerObject() && mDamage != mLastDamage)
   {
      mLastDamage = mDamage;
      // Damage equal to the maximum already disables, and repair below it enables again.
      setDamageState(mDamage >= mMaxDamage ? Disabled : Enabled);
   }
   if (mDamageThread)
      mShapeInstance->setPos(mDamageThread, mDamage / getShapeData()->destroyedLevel);
}

void Player::updateDamageState()
{
   // Only a living character is a player to type queries; anything else is a corpse.
   if (mDamageState == Enabled)
   {
      mTypeMask |= PlayerObjectType;
      mTypeMask &= ~CorpseObjectType;
   }
   else
   {
      mTypeMask &= ~PlayerObjectType;
      mTypeMask |= CorpseObjectType;
   }
   Parent::updateDamageState();
}

MatrixF Player::placement(const Point3F& pos, const Point3F& rot, bool render)
{
   MatrixF mat;
   // Only the yaw is used, so pitch and roll in rot have no effect on the body.
   mat.set(Point3F(0.0f, 0.0f, rot.z));
   if (isMounted())
   {
      // Mounted: under the mount point, turned by the yaw.
      MatrixF mount;
      // The render variant follows the mount as it is drawn, which keeps the rider from shifting
      // against it between ticks.
      if (render)
         mMount.object->getRenderMountTransform(mMount.node, &mount);
      else
         mMount.object->getMountTransform(mMount.node, &mount);
      MatrixF yaw = mat;
      // The yaw acts within the mount's frame, and pos is ignored. The copy is needed because mat
      // receives the product.
      mat.mul(mount, yaw);
   }
   else
      mat.setColumn(3, pos);
   return mat;
}

void Player::setPosition(const Point3F& pos, const Point3F& rot)
{
   // Calls Parent directly: this class's setTransform calls setPosition, so using it here would
   // recurse without end.
   Parent::setTransform(placement(pos, rot, false));
   mRot = rot;
}

void Player::setRenderPosition(const Point3F& pos, const Point3F& rot, F32 dt)
{
   MatrixF mat = placement(pos, rot, true);
   if (inDeathAnim() && !isMounted())
      conformToGround(pos, rot, dt, &mat);
   Parent::setRenderTransform(mat);
}

void Player::setTransform(const MatrixF& mat)
{
   // Only the position and the heading: a character always stands upright.
   Point3F pos;
   VectorF forward;
   mat.getColumn(3, &pos);
   mat.getColumn(1, &forward);
   // The forward axis's height is ignored; pointing along +y means yaw 0.
   const F32 yaw = -mAtan(-forward.x, forward.y);
   setPosition(pos, Point3F(0.0f, 0.0f, yaw));
   // setPosition marks nothing itself, so the update is requested here.
   setMaskBits(MoveMask | NoWarpMask);
}

void Player::setVelocity(const VectorF& velocity)
{
   mVelocity = velocity;
   setMaskBits(MoveMask);
}

void Player::applyImpulse(const Point3F& pos, const VectorF& impulse)
{
   VARNOK_UNUSED(pos);
   // The point of impact is ignored, so an impulse never turns the character. An impulse of 500 on
   // a mass of 100 adds 5 to the velocity.
   setVelocity(mVelocity + impulse / getMass());
}

// Returns the move unchanged without a control object, null when there was no move, and otherwise
// own, which then holds the character's share.
const Move* Player::relayToControlObject(const Move* move, Move* own)
{
   ShapeBase* control = mControlObject;
   if (!control)
      return move;
   if (!move)
   {
      // The control object still gets its tick, even without input.
      control->processTick(nullptr);
      return nullptr;
   }
   // The control object drives with the input; the character keeps what only it can use.
   *own = NullMove;
   Move relayed = *move;
   if (isMounted())
   {
      // Trigger 2 stays with the rider and is cleared for the control object, so one press does
      // not act on both.
      own->trigger[2] = move->trigger[2];
      relayed.trigger[2] = false;
   }
   if (move->freeLook)
   {
      // In free look the turning goes to the character alone, so looking around does not steer the
      // control object.
      own->yaw = move->yaw;
      own->pitch = move->pitch;
      own->roll = move->roll;
      own->freeLook = true;
      relayed.yaw = relayed.pitch = relayed.roll = 0.0f;
      relayed.freeLook = false;
   }
   // When the character is not Enabled, the control object gets an empty move, so it runs on
   // without input.
   control->processTick(mDamageState == Enabled ? &relayed : &NullMove);
   return own;
}

void Player::processTick(const Move* move)
{
   Move aiMove;
   // The AI is asked only on the server and only when no move came in, so real input takes
   // precedence.
   if (!move && isServerObject() && buildAIMove(&aiMove))
      move = &aiMove;

   // Declared here because relayToControlObject may return a pointer to it, which is used for the
   // rest of the tick.
   Move own;
   move = relayToControlObject(move, &own);

   Parent::processTick(move);

   // A warp step replaces the movement for this tick. With 3 ticks left and an offset of 0.5, the
   // character covers 1.5 in three ticks.
   if (mDelta.warpTicks > 0)
   {
      mDelta.warpTicks--;
      const Point3F pos = getPosition() + mDelta.warpOffset;
      mRot += mDelta.rotOffset;
      setPosition(pos, mRot);
      setRenderPosition(pos, mRot);
      updateDeathOffsets();
      poseHeadThreads(0.0f);
      mDelta.pos = pos;
      mDelta.rot = mRot;
      // Points back to where the step began, so interpolation runs from the old place to the new
      // one.
      mDelta.posVec = -mDelta.warpOffset;
      mDelta.rotVec = -mDelta.rotOffset;
      return;
   }

   if (!move)
   {
      // A ghost runs its last move for a while after each update, then waits for the next one.
      if (isClientObject())
      {
         if (mDelta.predictionCount <= 0)
            return;
         // With a count of 3, the ghost repeats its last move for three ticks and then stands
         // still.
         mDelta.predictionCount--;
         move = &mDelta.move;
      }
      else
         move = &NullMove;
   }

   // A ghost's threads advance by frame time in advanceTime instead.
   if (isServerObject())
      advanceThreads(TickSec);

   const bool controlledHere = getControllingClient() != nullptr;
   // A ghost that was neither drawn in the last frame nor controlled here skips the movement to
   // save work.
   if (isServerObject() || mRenderedLastFrame || controlledHere)
   {
      if (!mPhysicsBody)
         updateWorkingCollisionSet();
      // The order matters: updateMove settles the velocity from state and input, and updatePos
      // then moves the character with it.
      updateState();
      updateMove(move);
      poseHeadThreads(0.0f);
      updateDeathOffsets();
      updatePos(TickSec);
   }

   if (isServerObject())
   {
      tickAction();
      maskSpineNodes(true);
   }
}

void Player::interpolateTick(F32 dt)
{
   // The control object goes first, so a character riding it is placed on a mount that is already
   // interpolated.
   if (ShapeBase* control = mControlObject)
      control->interpolateTick(dt);
   // dt runs from 1 at the start of the tick to 0 at its end: with pos 10 and posVec -2, a dt of
   // 0.25 gives 9.5.
   const Point3F pos = mDelta.pos + mDelta.posVec * dt;
   const Point3F rot = mDelta.rot + mDelta.rotVec * dt;
   setRenderPosition(pos, rot, dt);
   poseHeadThreads(dt);
   mDelta.dt = dt;
}

void Player::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   tickAction();
   advanceThreads(dt);
   if (isClientObject())
   {
      if (mImpactSound)
         playImpactSound();
      checkSplash();
      emitSplashParticles(dt);
      updateWaterSounds();
      // Updated last, since the splash check above compares against the previous frame's position.
      mLastPos = getPosition();
   }
   // Cleared each frame; the ghost has to be drawn again to keep running its movement.
   mRenderedLastFrame = false;
   GameConnection* connection = GameConnection::getConnectionToServer();
   // Only the character the local player controls may touch the shared camera effects and the
   // camera offset.
   if (connection && connection->getControlObject() == this)
   {
      if (mDamageState == Disabled || mDamageState == Destroyed)
         getCameraFXManager().clear();
      updateCameraOffset(dt);
   }
}
