// ShapeBase's life: construction, a new datablock and the shape instance built on it, mass, the object
// that controls this one, and the priority of its updates.
#include "V3D/shapeBase.h"

#include "V3D/move.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "lighting/sceneObjectLightingPlugin.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/reflectorDesc.h"
#include "sfx/sfxSource.h"
#include "sim/netObject.h"
#include "sim/processList.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>

// Builds and tears down what a shape owns, then drives it by two clocks. onNewDataBlock discards
// the old shape instance with what points into it, builds a new one and puts damage and energy
// back to their start; it can run again on an object that already had a datablock. onAdd refuses
// an object without one. After that processTick advances the game state in fixed steps, while
// advanceTime moves animation, sound positions and fades by the frame's time. writePacketData and
// readPacketData form a pair and must keep the same field order.
IMPLEMENT_CO_NETOBJECT_V1(ShapeBase);

namespace
{
   constexpr F32 TickSec = F32(ProcessList::TickMs) / 1000.0f;
}

F32 ShapeBase::smDamageFlashDec = 0.007f;
F32 ShapeBase::smWhiteOutDec = 0.007f;
bool ShapeBase::smUseEnvironmentMaps = true;

void ShapeBase::consoleInit()
{
   Con::addVariable("SB::DFDec", TypeF32, &smDamageFlashDec);
   Con::addVariable("SB::WODec", TypeF32, &smWhiteOutDec);
   Con::addVariable("pref::environmentMaps", TypeBool, &smUseEnvironmentMaps);
}

ShapeBase::ShapeBase()
{
   mTypeMask |= ShapeBaseObjectType | LightObjectType;
   mConvexList.setObject(this);
}

ShapeBase::~ShapeBase()
{
   // Nothing may go on pointing at an object that is gone.
   while (mMount.list)
      unmountObject(mMount.list);
   // The riders were let go above; this releases the object from its own mount.
   unmount();
   for (Sound& st : mSoundThread)
      if (st.sound)
         st.sound->deleteObject();
   replaceHandle(mShapeNameHandle, 0);
   replaceHandle(mSkinNameHandle, 0);
   freeTimeoutList();
   // Goes before the shape instance is deleted, because the convex pieces refer to its node
   // transforms.
   mConvexList.nukeList();
   delete mShapeInstance;
}

bool ShapeBase::onAdd()
{
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   // What arrived before the object was added starts now.
   for (Sound& st : mSoundThread)
      updateAudioState(st);
   for (Thread& st : mScriptThread)
      if (st.thread)
         updateThread(st);
   return true;
}

void ShapeBase::onRemove()
{
   mConvexList.nukeList();
   freeTimeoutList();
   unmount();
   Parent::onRemove();
   if (isClientObject())
   {
      for (U32 slot = 0; slot < MaxSoundThreads; slot++)
         if (mSoundThread[slot].play)
         {
            // Cleared first, since updateAudioState acts on the record: with play false it stops
            // the sound.
            mSoundThread[slot].play = false;
            setMaskBits(SoundMaskN << slot);
            updateAudioState(mSoundThread[slot]);
         }
      mCubeReflector.unregisterReflector();
   }
}

TSShape* ShapeBase::getShape() const
{
   return mShapeInstance ? mShapeInstance->getShape() : nullptr;
}

bool ShapeBase::onNewDataBlock(GameBaseData* dataBlock)
{
   // Read before the parent runs, because getShapeData looks at mDataBlock, which the parent may
   // replace.
   const ShapeBaseData* previous = getShapeData();
   const bool hadDataBlock = previous != nullptr;
   const TSShape* previousShape = previous && previous->shape.isValid() ? previous->shape.getPointer() : nullptr;
   if (!Parent::onNewDataBlock(dataBlock))
      return false;
   ShapeBaseData* data = dynamic_cast<ShapeBaseData*>(dataBlock);
   if (!data)
   {
      // getShapeData casts without a check, so a datablock of another type must not stay in
      // mDataBlock.
      mDataBlock = nullptr;
      return false;
   }

   setMaskBits(DamageMask);
   // Both threads belong to the old instance; they stay null when the new shape lacks the
   // sequence.
   mDamageThread = nullptr;
   mHulkThread = nullptr;

   if (data->shape.isValid())
   {
      // Only the fact that a slot had a thread is kept: the thread pointers mean nothing once the
      // old instance is deleted, and rebindThreads works from these flags.
      bool hadThread[MaxScriptThreads];
      for (S32 i = 0; i < MaxScriptThreads; i++)
         hadThread[i] = mScriptThread[i].thread != nullptr;
      // The convex pieces point into the old instance's node transforms.
      mConvexList.nukeList();
      delete mShapeInstance;
      mShapeInstance = new TSShapeInstance(data->shape, isClientObject());
      mShapeInstance->prepCollision();
      if (isClientObject())
         mShapeInstance->cloneMaterialList();
      mObjBox = data->shape->bounds;
      resetWorldBox();
      resetHiddenMeshes();
      rebindThreads(previousShape, hadThread);
      mAppliedSkinName = ""; // a new instance wears the base skin

      if (data->damageSequence != -1)
      {
         mDamageThread = mShapeInstance->addThread();
         mShapeInstance->setSequence(mDamageThread, data->damageSequence, 0.0f);
      }
      if (data->hulkSequence != -1)
      {
         mHulkThread = mShapeInstance->addThread();
         mShapeInstance->setSequence(mHulkThread, data->hulkSequence, 0.0f);
      }
   }

   if (isClientObject())
      reSkin();
   // Written directly, since setDamageLevel does nothing on an invincible object. The values must
   // be in place before the two damage updates below pose the animations from them.
   mEnergy = 0.0f;
   mDamageState = Enabled;
   mDamage = 0.0f;
   mRepairReserve = 0.0f;
   updateMass();
   updateDamageLevel();
   updateDamageState();
   mDrag = data->drag;
   mCameraFov = data->cameraDefaultFov;
   updateMass();

   if (hadDataBlock && getLightingPlugin())
      getLightingPlugin()->reset();

   if (isClientObject())
   {
      // Unregistered in any case, so that a datablock without a reflector description leaves none
      // behind from the previous one.
      mCubeReflector.unregisterReflector();
      if (data->reflectorDesc)
         mCubeReflector.registerReflector(this, data->reflectorDesc);
   }
   return true;
}

void ShapeBase::processTick(const Move* move)
{
   Parent::processTick(move);
   const ShapeBaseData* data = getShapeData();
   // Energy recharges only in Enabled, and not while it is the mount's; invincible objects neither
   // recharge nor repair.
   if (!mIsInvincible)
   {
      if (mDamageState == Enabled && data && !data->inheritEnergyFromMount)
         rechargeTick();
      if (data)
         repairTick();
   }

   if (isServerObject())
   {
      // Server only: a client moves its threads in advanceTime, and doing it here too would run
      // them at double speed.
      advanceThreads(TickSec);
      updateServerAudio();
      setImageWetState(0, mWaterCoverage > 0.4f);
      advanceServerFade(TickSec);
   }
   else
      decayImageAccuracy();

   for (U32 slot = 0; slot < MaxMountedImages; slot++)
      if (mMountedImageList[slot].dataBlock)
         updateImageState(slot, TickSec);

   // Compares with the last known triggers, so script hears a change once and not every tick a key
   // is held. Pressing trigger 2 passes "2" and "1", releasing it "2" and "0". Without a move the
   // old values stand.
   if (isServerObject() && move && mDataBlock)
      for (S32 i = 0; i < MaxTriggerKeys; i++)
         if (move->trigger[i] != mTrigger[i])
         {
            mTrigger[i] = move->trigger[i];
            char index[16], state[16];
            dSprintf(index, sizeof(index), "%d", i);
            dSprintf(state, sizeof(state), "%d", mTrigger[i] ? 1 : 0);
            Con::executef5(mDataBlock, "onTrigger", getIdString(), index, state);
         }

   // Fades per tick and stops at 0: with the default step of 0.007 a full flash of 1 is gone after
   // 143 ticks.
   if (mDamageFlash > 0.0f)
      mDamageFlash = std::max(mDamageFlash - smDamageFlashDec, 0.0f);
   if (mWhiteOut > 0.0f)
      mWhiteOut = std::max(mWhiteOut - smWhiteOutDec, 0.0f);
}

void ShapeBase::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   advanceThreads(dt);
   updateAudioPos();
   for (U32 slot = 0; slot < MaxMountedImages; slot++)
      if (mMountedImageList[slot].dataBlock)
         updateImageAnimation(slot, dt);
   updateCloakLevel(dt);
   if (mInvincibleOn)
      updateInvincibleEffect(dt);
   advanceClientFade(dt);
}

void ShapeBase::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);
   // For an object that inherits energy this is the level at the end of its mount chain, not its
   // own mEnergy.
   stream->write(getEnergyLevel());
   stream->write(mRechargeRate);
}

void ShapeBase::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);
   // Goes through a local because setEnergyLevel may hand the value to the mount, or ignore it
   // outside Enabled; the stream has to be read either way to reach the recharge rate.
   F32 energy = 0.0f;
   stream->read(&energy);
   setEnergyLevel(energy);
   stream->read(&mRechargeRate);
}

void ShapeBase::setControllingObject(ShapeBase* object)
{
   if (object)
   {
      setProcessTick(false);
      processAfter(object);
   }
   else
   {
      setProcessTick(true);
      clearProcessAfter();
      // The former controller, riding on this object, now follows it instead.
      if (mControllingObject && mControllingObject->getObjectMount() == this)
         mControllingObject->processAfter(this);
   }
   // Assigned last, as the release branch above still needs the former controller.
   mControllingObject = object;
}

F32 ShapeBase::getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips)
{
   if (focusObject->camera == this)
      return 10.0f;
   // A camera object riding on this one, such as a player in a vehicle, gives its mount the same
   // priority as itself. A null camera or one of another class falls through to the parent's.
   if (auto* camera = dynamic_cast<ShapeBase*>(focusObject->camera))
      if (camera->getObjectMount() == this)
         return 10.0f;
   return Parent::getUpdatePriority(focusObject, updateMask, updateSkips);
}

