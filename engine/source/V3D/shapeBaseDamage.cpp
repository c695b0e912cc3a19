// ShapeBase's damage, energy and repair: the damage level and its three states with their script
// callbacks, energy (also the game's workload), the slow repair, team and invincibility, and the screen
// effects the controlling client sees.
#include "V3D/shapeBase.h"

#include "console/console.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>

namespace
{
   // Indexed directly by DamageState and searched by setDamageState, so the order must match the
   // enum's values.
   const char* const gDamageStateNames[] = {"Enabled", "Disabled", "Destroyed"};

   /// A script method of the object's datablock, with the object first; nothing without a datablock.
   void tellScript(SimObject* data, const char* method, const char* object, const char* arg = nullptr)
   {
      if (!data)
         return;
      if (arg)
         Con::executef4(data, method, object, arg);
      else
         Con::executef3(data, method, object);
   }

   // The sign is kept, so script sees a positive number for damage and a negative one for repair.
   // The text sits in a console buffer and is meant to be used at once.
   const char* formatChange(F32 change)
   {
      char* out = Con::getReturnBuffer(64);
      dSprintf(out, 64, "%g", change);
      return out;
   }
} // namespace

// --- damage

void ShapeBase::setDamageLevel(F32 level)
{
   // Blocks every change through this method, decreases included. repairTick writes mDamage itself
   // and is not stopped by it.
   if (mIsInvincible)
      return;
   const F32 old = mDamage;
   const F32 damage = std::clamp(level, 0.0f, mMaxDamage);
   // Compared after clamping, so pushing further against either limit triggers no update and no
   // callback. At 90 of 100, a level of 120 stores 100 and reports "10".
   if (damage == old)
      return;
   // Stored before the animation and script run, so both see the new level.
   mDamage = damage;
   updateDamageLevel();
   if (isServerObject())
   {
      setMaskBits(DamageMask);
      tellScript(mDataBlock, "onDamage", getIdString(), formatChange(damage - old));
   }
}

void ShapeBase::applyDamage(F32 amount)
{
   if (amount > 0.0f)
      setDamageLevel(mDamage + amount);
}

// Caps the reserve at the present damage: with 30 damage and 20 in reserve, adding 25 gives 30,
// not 45.
void ShapeBase::applyRepair(F32 amount)
{
   if (amount <= 0.0f)
      return;
   mRepairReserve = std::min(mRepairReserve + amount, mDamage);
}

void ShapeBase::setRepairRate(F32 rate)
{
   mRepairRate = rate < 0.0f ? 0.0f : rate;
}

F32 ShapeBase::getDamageValue() const
{
   return mDamage / mMaxDamage;
}

const char* ShapeBase::getDamageStateName(DamageState state)
{
   return gDamageStateNames[state];
}

const char* ShapeBase::getDamageStateName() const
{
   return getDamageStateName(mDamageState);
}

// Returns true for a known name even if the object is already in that state.
bool ShapeBase::setDamageState(const char* name)
{
   for (S32 i = 0; i < 3; i++)
      if (!dStricmp(name, gDamageStateNames[i]))
      {
         setDamageState(DamageState(i));
         return true;
      }
   return false;
}

void ShapeBase::setDamageState(DamageState state)
{
   if (state == mDamageState)
      return;

   const char* callback = nullptr;
   // Taken before the switch, as the nested change to Disabled alters mDamageState. Going from
   // Enabled to Destroyed calls onDisabled and then onDestroyed, each with "Enabled" as the
   // previous state.
   const char* previous = getDamageStateName();
   if (isServerObject())
   {
      setMaskBits(DamageMask);
      switch (state)
      {
         case Enabled: callback = "onEnabled"; break;
         // Script hears onDisabled only when coming from Enabled; a change from Destroyed to
         // Disabled is silent.
         case Disabled:
            if (mDamageState == Enabled)
               callback = "onDisabled";
            break;
         case Destroyed:
            // Enabled goes to Destroyed through Disabled, which tells script on its own.
            if (mDamageState == Enabled)
               setDamageState(Disabled);
            callback = "onDestroyed";
            break;
      }
   }

   mDamageState = state;
   // Energy is cleared directly because setEnergyLevel refuses changes once the state is not
   // Enabled. This also means no onWorkload call is made.
   if (mDamageState != Enabled)
   {
      mRepairReserve = 0.0f;
      mEnergy = 0.0f;
   }
   if (callback)
      tellScript(mDataBlock, callback, getIdString(), previous);
   // Both animations depend on the state, so they follow its assignment.
   updateDamageState();
   updateDamageLevel();
}

// Applies the object's own repair rate first and then the datablock's rate out of the reserve.
// With 10 damage, an own rate of 2, a reserve of 9 and a datablock rate of 3, damage falls to 8,
// the reserve is cut to 8, and both end at 5.
void ShapeBase::repairTick()
{
   const F32 old = mDamage;
   mDamage = std::clamp(mDamage - mRepairRate, 0.0f, mMaxDamage);
   // Keeps the reserve no larger than the damage, so the subtraction below cannot take the damage
   // under zero.
   if (mDamage < mRepairReserve)
      mRepairReserve = mDamage;
   if (mRepairReserve > 0.0f)
   {
      const F32 repair = std::min(getShapeData()->repairRate, mRepairReserve);
      mDamage -= repair;
      mRepairReserve -= repair;
   }
   if (mDamage == old)
      return;
   updateDamageLevel();
   if (isServerObject())
   {
      setMaskBits(DamageMask);
      tellScript(mDataBlock, "onDamage", getIdString(), formatChange(mDamage - old));
   }
}

void ShapeBase::updateDamageLevel()
{
   if (!mDamageThread)
      return;
   const F32 destroyed = getShapeData()->destroyedLevel;
   F32 pos;
   // Past the destroyed level the animation holds its end until the state becomes Destroyed, then
   // returns to 0. Below it the position is proportional: 20 of 80 gives 0.25. A destroyed level
   // of 0 lands here as well and is never divided by.
   if (mDamage >= destroyed)
      pos = mDamageState == Destroyed ? 0.0f : 1.0f;
   else
      pos = mDamage / destroyed;
   mShapeInstance->setPos(mDamageThread, pos);
}

void ShapeBase::updateDamageState()
{
   if (!mHulkThread)
      return;
   const F32 pos = mDamageState == Destroyed ? 1.0f : 0.0f;
   if (mHulkThread->getPos() == pos)
      return;
   mShapeInstance->setPos(mHulkThread, pos);
   // Poses the client's shape at once, so the switch to or from the destroyed look shows without
   // waiting for another animate call.
   if (isClientObject())
      mShapeInstance->animate();
}

// The present damage is not adjusted here; the new limit takes hold the next time the damage is
// set or repaired.
void ShapeBase::setMaxDamage(F32 value)
{
   if (!isServerObject())
      return;
   mMaxDamage = value;
   setMaskBits(DamageMask);
}

// --- energy

void ShapeBase::setEnergyLevel(F32 level)
{
   // Hands the value to the mount, which may pass it further up by the same rule. This object's
   // own mEnergy stays as it was.
   if (getShapeData() && getShapeData()->inheritEnergyFromMount)
      if (auto* mount = dynamic_cast<ShapeBase*>(getObjectMount()))
      {
         mount->setEnergyLevel(level);
         return;
      }
   if (mDamageState != Enabled)
      return;
   const F32 old = mEnergy;
   mEnergy = std::clamp(level, 0.0f, mMaxEnergy);
   // Script is told only when the whole-number part changes: 5.9 to 5.2 is silent, 5.2 to 4.9
   // calls onWorkload.
   if (isServerObject() && std::floor(mEnergy) != std::floor(old))
      tellScript(mDataBlock, "onWorkload", getIdString());
}

void ShapeBase::rechargeTick()
{
   const F32 energy = std::clamp(mEnergy + mRechargeRate, 0.0f, mMaxEnergy);
   if (energy != mEnergy)
      setEnergyLevel(energy);
}

F32 ShapeBase::getEnergyLevel()
{
   // Mounting refuses cycles, so the walk ends.
   ShapeBase* source = this;
   // Climbs while each object inherits and sits on another ShapeBase, then returns the energy of
   // the last one reached.
   while (source->getShapeData() && source->getShapeData()->inheritEnergyFromMount)
   {
      auto* mount = dynamic_cast<ShapeBase*>(source->getObjectMount());
      if (!mount)
         break;
      source = mount;
   }
   return source->mEnergy;
}

// A maximum of 0 gives 0 instead of a division by zero.
F32 ShapeBase::getEnergyValue()
{
   if (getShapeData() && getShapeData()->inheritEnergyFromMount)
      if (auto* mount = dynamic_cast<ShapeBase*>(getObjectMount()))
         return mount->mMaxEnergy > 0.0f ? mount->getEnergyLevel() / mount->mMaxEnergy : 0.0f;
   return mMaxEnergy > 0.0f ? mEnergy / mMaxEnergy : 0.0f;
}

void ShapeBase::applyWorkload(F32 amount)
{
   if (amount > 0.0f)
      setEnergyLevel(mEnergy - amount);
}

void ShapeBase::setMaxEnergy(F32 value)
{
   if (isServerObject())
      mMaxEnergy = value;
}

// --- team, invincibility and image tuning

void ShapeBase::setTeamId(F32 team)
{
   mTeamId = team < 0.0f ? 0.0f : team;
   setMaskBits(TeamMask);
}

void ShapeBase::setRecoilMod(F32 value)
{
   mRecoilMod = value;
   setMaskBits(RecoilModMask);
}

void ShapeBase::setAnimTimeScale(F32 value)
{
   mAnimTimeScale = value;
   setMaskBits(AnimTimeScaleMask);
}

// --- screen effects

void ShapeBase::setDamageFlash(F32 value)
{
   mDamageFlash = std::clamp(value, 0.0f, 1.0f);
}

void ShapeBase::setWhiteOut(F32 value)
{
   mWhiteOut = std::clamp(value, 0.0f, 1.5f);
}

void ShapeBase::setupInvincibleEffect(F32 time, F32 speed)
{
   // The server keeps only the settings and flags them for clients. The running state below
   // belongs to the client object.
   if (isServerObject())
   {
      mInvincibleTime = time;
      mInvincibleSpeed = speed;
      setMaskBits(InvincibleMask);
      return;
   }
   mInvincibleCount = time;
   mInvincibleTime = time;
   mInvincibleDelta = speed;
   mInvincibleSpeed = speed;
   mInvincibleFade = 0.0f;
   mInvincibleMax = 1.0f;
   mInvincibleOn = true;
}

// Makes the fade swing between about 0.05 and a peak that shrinks with the time left. The first
// peak is 1 × 0.3 + 0.05 = 0.35; with half the time left at a low point, the next is 0.2.
void ShapeBase::updateInvincibleEffect(F32 dt)
{
   if (mInvincibleCount <= 0.0f)
   {
      mInvincibleFade = 0.0f;
      mInvincibleOn = false;
      return;
   }
   if (mInvincibleFade >= mInvincibleMax * 0.3f + 0.05f && mInvincibleDelta > 0.0f)
      mInvincibleDelta = -mInvincibleSpeed;
   else if (mInvincibleFade <= 0.05f && mInvincibleDelta < 0.0f)
   {
      mInvincibleDelta = mInvincibleSpeed;
      mInvincibleMax = mInvincibleCount / mInvincibleTime;
   }
   // The fade moves by the full speed on each call, while the remaining time shrinks by dt.
   mInvincibleFade += mInvincibleDelta;
   mInvincibleCount -= dt;
}
