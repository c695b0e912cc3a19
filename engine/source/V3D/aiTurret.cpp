// AITurret: the target list fed by the owned trigger, its periodic check, the target and its callbacks,
// the pick rules, the per-object aiming options and their network form.
#include "V3D/aiTurret.h"

#include "V3D/trigger.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

// Keeps a list of valid targets and reports its changes to the datablock's script.
// notifyPotentialEnter adds to the list, and processTick periodically has checkList drop entries
// that no longer qualify. pickTarget chooses from that list, and target changes go through
// setTarget, which also moves the deletion notice and raises the target callbacks. Since script
// runs inside these callbacks, the list and target are updated before it is called. Ticking and
// list filling happen on the server, while clients receive the aiming options through packUpdate
// and unpackUpdate.
IMPLEMENT_CO_NETOBJECT_V1(AITurret);

namespace
{
   /// Milliseconds of a tick, by which the period counters advance.
   constexpr S32 TickMs = 32;
} // namespace

void AITurret::initPersistFields()
{
   Parent::initPersistFields();
}

bool AITurret::onNewDataBlock(GameBaseData* dataBlock)
{
   if (!dynamic_cast<AITurretData*>(dataBlock) || !takeTurretDataBlock(dataBlock))
      return false;
   // On the server a new datablock replaces options set on this object with its own defaults;
   // clients get the values from the network update.
   if (isServerObject())
      resetAITurretOptions();
   scriptOnNewDataBlock();
   return true;
}

void AITurret::callback(const char* name, SimObject* a, SimObject* b)
{
   AITurretData* data = getAITurretData();
   if (!data)
      return;
   // The ids are copied into local strings before script runs, so the arguments do not depend on
   // what the callback does to the objects.
   const String self = getIdString();
   const String first = a ? a->getIdString() : "";
   const String second = b ? b->getIdString() : "";
   if (b)
      Con::executef5(data, name, self.utf8(), first.utf8(), second.utf8());
   else if (a)
      Con::executef4(data, name, self.utf8(), first.utf8());
   else
      Con::executef3(data, name, self.utf8());
}

//-----------------------------------------------------------------------------
// The target

void AITurret::setTarget(GameBase* object)
{
   // Setting the same target again raises no callback. It also covers null to null, so the
   // "onTargetAquired" branch below has an object.
   if (object == mTarget)
      return;
   GameBase* old = mTarget;
   mTarget = object;
   mTargetInLOS = false;
   if (old)
      clearNotify(old);
   // The deletion notice follows the target, so onDeleteNotify can clear mTarget before the
   // pointer goes stale.
   if (object)
      deleteNotify(object);
   if (old)
   {
      if (object)
         callback("onTargetChanged", old, object);
      else
         callback("onTargetLost", old);
   }
   else
      callback("onTargetAquired", object);
}

void AITurret::setAimLocation(const Point3F& location)
{
   // Dropping the target may run "onTargetLost", so the location is written afterwards and wins
   // over an aim set by that callback.
   setTarget(nullptr);
   mAimLocation = location;
   mAimLocationSet = true;
}

void AITurret::clearAim()
{
   setTarget(nullptr);
   mAimLocationSet = false;
}

// The simple tests come first and the line of sight and arc tests last, so objects that fail early
// skip the costlier work.
bool AITurret::isValidTarget(GameBase* object)
{
   if (!object)
      return false;
   // Rules out what the turret is mounted on, what that in turn is mounted on, and whatever else
   // shares the same mount.
   if (SceneObject* mount = getObjectMount())
      if (object == mount || object == mount->getObjectMount() || object->getObjectMount() == mount)
         return false;
   // This is the turret's own state: once it is not Enabled no object is valid, so the next
   // checkList empties the list.
   if (mDamageState != Enabled)
      return false;
   if (object->getTypeMask() & ShapeBaseObjectType)
   {
      auto* shape = static_cast<ShapeBase*>(object);
      if (shape->getDamageState() != Enabled || shape->getTeamId() == getTeamId())
         return false;
   }
   const AITurretData* data = getAITurretData();
   const F32 radius = data ? data->triggerRadius : 0.0f;
   // Compares squares to avoid a root: with a radius of 20, offsets of 15 and 15 give 450 against
   // 400 and are out of range. Without a datablock the radius is 0.
   if ((object->getPosition() - getPosition()).lenSquared() > radius * radius)
      return false;
   return hasLineOfSight(object) && inFiringArc(object);
}

void AITurret::onDeleteNotify(SimObject* object)
{
   if (object == mTarget)
   {
      // Script hears "onTargetLost" from setTarget first and "onTargetDeleted" after it.
      setTarget(nullptr);
      callback("onTargetDeleted");
   }
   for (U32 i = 0; i < mObjects.size(); i++)
      if (mObjects[i] == object)
      {
         mObjects.erase(i);
         callback("onLeaveTrigger", object);
         break;
      }
   Parent::onDeleteNotify(object);
}

//-----------------------------------------------------------------------------
// The list

void AITurret::notifyPotentialEnter(GameBase* object)
{
   if (!object || !isServerObject() || isHidden())
      return;
   // Keeps entries unique, which lets onDeleteNotify stop at the first match.
   for (GameBase* known : mObjects)
      if (known == object)
         return;
   if (!isValidTarget(object))
      return;
   mObjects.push_back(object);
   deleteNotify(object);
   callback("onEnterTrigger", object);
}

void AITurret::removeEntry(U32 index)
{
   // The index must be valid. The entry leaves the list before the callbacks run, and if it was
   // the target, "onTargetLost" comes before "onLeaveTrigger".
   GameBase* object = mObjects[index];
   mObjects.erase(index);
   clearNotify(object);
   if (object == mTarget)
      setTarget(nullptr);
   callback("onLeaveTrigger", object);
}

void AITurret::emptyList()
{
   while (!mObjects.empty())
      removeEntry(0);
}

void AITurret::checkList()
{
   // From the last entry down, so that a removal does not skip the next one.
   for (S32 i = S32(mObjects.size()) - 1; i >= 0; --i)
   {
      // A callback may have removed entries.
      if (U32(i) >= mObjects.size())
         continue;
      if (!isValidTarget(mObjects[i]))
         removeEntry(U32(i));
   }
   // Script gets the periodic call only if at least one entry passed the check.
   if (!mObjects.empty())
      callback("onTickTrigger");
}

void AITurret::setHidden(bool hidden)
{
   if (hidden)
   {
      // The target and list are let go before hiding; while hidden, notifyPotentialEnter refuses
      // new entries.
      clearAim();
      emptyList();
   }
   Parent::setHidden(hidden);
}

bool AITurret::pickTarget(PickRule rule)
{
   const Point3F centre = getBoxCenter();
   GameBase* best = nullptr;
   F32 bestValue = 0.0f;
   // The starting value is also a limit: Nearest needs a distance below 1000000, Dying less than
   // 1000 health left, and the other rules a value above 0.
   switch (rule)
   {
      case PickRule::Nearest: bestValue = 1000000.0f; break;
      case PickRule::Dying: bestValue = 1000.0f; break;
      default: bestValue = 0.0f; break;
   }
   // The sight and arc tests may call nothing back, but a copy keeps the walk independent of the list.
   const Vector<GameBase*> entries = mObjects;
   for (GameBase* entry : entries)
   {
      if (!hasLineOfSight(entry) || !inFiringArc(entry))
         continue;
      F32 value = 0.0f;
      if (rule == PickRule::Nearest || rule == PickRule::Farthest)
         value = (entry->getBoxCenter() - centre).len();
      else
      {
         // Only shapes have damage to compare.
         if (!(entry->getTypeMask() & ShapeBaseObjectType))
            continue;
         auto* shape = static_cast<ShapeBase*>(entry);
         // Health left, not damage taken: a maximum of 100 with 70 damage compares as 30.
         value = shape->getMaxDamage() - shape->getDamageLevel();
      }
      const bool better = (rule == PickRule::Nearest || rule == PickRule::Dying) ? value < bestValue
                                                                                : value > bestValue;
      // The comparison is strict, so on a tie the earlier list entry stays chosen.
      if (better)
      {
         bestValue = value;
         best = entry;
      }
   }
   // With no candidate this clears the current target as well, and the caller gets false.
   setTarget(best);
   return best != nullptr;
}

//-----------------------------------------------------------------------------
// Ticking

void AITurret::processTick(const Move* move)
{
   Parent::processTick(move);
   if (!isServerObject())
      return;
   const AITurretData* data = getAITurretData();
   if (!data)
      return;
   if (data->thinkPeriodMS > 0)
   {
      // The counter is tested before it advances, so the real period is longer than the setting:
      // 100 is passed at 128 after four ticks, and the fifth tick calls "onThink". A period of 0
      // or less turns it off.
      if (mThinkCounter > data->thinkPeriodMS)
      {
         mThinkCounter = 0;
         callback("onThink");
      }
      else
         mThinkCounter += TickMs;
   }
   // While the list is empty this counter stands still and keeps its value, so the first check
   // after an entry arrives can come sooner than a full period.
   if (!mObjects.empty() && data->triggerPeriodMS > 0)
   {
      if (mTriggerCounter > data->triggerPeriodMS)
      {
         mTriggerCounter = 0;
         checkList();
      }
      else
         mTriggerCounter += TickMs;
   }
}

void AITurret::fire(S32 slot)
{
   if (slot < 0 || slot >= MaxMountedImages)
      return;
   // Presses and releases in one call, so the image's trigger is not left held down.
   setImageTriggerState(U32(slot), true);
   setImageTriggerState(U32(slot), false);
}

void AITurret::setTrigger(Trigger* trigger)
{
   mTrigger = trigger;
}

Trigger* AITurret::getTrigger() const
{
   return mTrigger;
}

//-----------------------------------------------------------------------------
// Options and their network form

void AITurret::setAITurretOptions(F32 missRadius, F32 inheritVelocity, F32 projectileVelocity, F32 gravityMod,
                                  bool ballistic, bool imageSeeks)
{
   mMissRadius = missRadius;
   mProjectileInheritVelocity = inheritVelocity;
   mProjectileVelocity = projectileVelocity;
   mProjectileGravityMod = gravityMod;
   mProjectileBallistic = ballistic;
   mImageSeeks = imageSeeks;
   // Marks the options for sending; without the mask bit packUpdate writes just a false flag and
   // clients keep their old values.
   if (isServerObject())
      setMaskBits(OptionsMask);
}

void AITurret::resetAITurretOptions()
{
   const AITurretData* data = getAITurretData();
   if (!data)
      return;
   setAITurretOptions(data->missRadius, data->projectileInheritVelocity, data->projectileVelocity,
                      data->projectileGravityMod, data->projectileBallistic, data->imageSeeks);
}

U32 AITurret::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The flag is written even when the options are not sent, because unpackUpdate always reads it.
   // The fields must be read there in this same order and with the same types.
   if (stream->writeFlag(mask & OptionsMask))
   {
      stream->write(mMissRadius);
      stream->write(mProjectileInheritVelocity);
      stream->write(mProjectileVelocity);
      stream->write(mProjectileGravityMod);
      stream->writeFlag(mProjectileBallistic);
      stream->writeFlag(mImageSeeks);
   }
   return retMask;
}

void AITurret::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // After a failed parent read the stream position cannot be relied on, so the options keep their
   // previous values.
   if (NetConnection::getLastError()[0])
      return;
   if (stream->readFlag())
   {
      stream->read(&mMissRadius);
      stream->read(&mProjectileInheritVelocity);
      stream->read(&mProjectileVelocity);
      stream->read(&mProjectileGravityMod);
      mProjectileBallistic = stream->readFlag();
      mImageSeeks = stream->readFlag();
   }
}
