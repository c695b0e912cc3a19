// AIBot: perception through triggers, the enemy and its attack cone, and the think and perception
// timers of the server tick.
#include "V3D/aiBot.h"

#include "V3D/trigger.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sim/processList.h"

#include <algorithm>
#include <cstdio>

// Runs the bot's server tick: a think refreshes the enemy and steers around it, then perception
// drops what can no longer be seen. Objects come in through notifyPotentialEnter and leave through
// forget or onDeleteNotify, and each entry of mPerceived is paired with a delete notification
// because the list holds raw pointers. setEnemy and updateEnemy call each other, so an id that
// does not resolve to a usable player ends up cleared. Callbacks run script that may delete the
// bot, hence the SimObjectHold checks in the tick.
IMPLEMENT_CO_NETOBJECT_V1(AIBot);

AIBot::AIBot()
{
   // Ghosted to every client wherever its camera is.
   mNetFlags |= ScopeAlways;
}

AIBot::~AIBot() = default;

void AIBot::consoleInit()
{
   Con::setIntVariable("$TypeMasks::AIObjectType", S32(AIObjectType));
   Parent::consoleInit();
}

void AIBot::callback(const char* name, SimObject* about)
{
   // A datablock without the method is skipped quietly, so scripts define only the callbacks they
   // want.
   if (!mDataBlock || !mDataBlock->isMethod(name))
      return;
   // Enough for the longest U32, 4294967295, which is 10 digits and a terminator.
   char self[16];
   std::snprintf(self, sizeof(self), "%u", U32(getId()));
   if (about)
   {
      char other[16];
      std::snprintf(other, sizeof(other), "%u", U32(about->getId()));
      Con::executef4(mDataBlock, name, self, other);
   }
   else
      Con::executef3(mDataBlock, name, self);
}

void AIBot::applyImpulse(const Point3F&, const Point3F&)
{
}

void AIBot::setTrigger(Trigger* trigger)
{
   mTrigger = trigger;
}

// --- sight -------------------------------------------------------------------------------------------------

bool AIBot::isPosInLOS(const Point3F& point)
{
   Container* container = getContainer();
   if (!container)
      return false;
   MatrixF eye;
   getEyeTransform(&eye);
   RayInfo hit;
   // castRay reports a hit, so a clear line is its negation.
   return !container->castRay(eye.getPosition(), point, SightMask, &hit);
}

bool AIBot::isInLOS(SceneObject* object)
{
   return object && isPosInLOS(object->getWorldBox().getCenter());
}

bool AIBot::isVisible(GameBase* object)
{
   if (mDamageState != Enabled)
      return false;
   // The state and team tests apply to shapes alone; another GameBase needs only range and a clear
   // line.
   if (object->getTypeMask() & ShapeBaseObjectType)
   {
      auto* shape = static_cast<ShapeBase*>(object);
      if (shape->getDamageState() != Enabled || shape->getTeamId() == getTeamId())
         return false;
   }
   // Compares squares to save a root: a sight distance of 50 admits up to 2500. The ray cast, the
   // costly test, comes last.
   if ((object->getPosition() - getPosition()).lenSquared() > mSightDistance * mSightDistance)
      return false;
   return isInLOS(object);
}

// --- perception --------------------------------------------------------------------------------------------

void AIBot::notifyPotentialEnter(GameBase* object)
{
   if (!object || object == this)
      return;
   // Several triggers may offer the same object; one entry keeps one notification to clear.
   if (std::find(mPerceived.begin(), mPerceived.end(), object) != mPerceived.end())
      return;
   if (!isVisible(object))
      return;
   mPerceived.push_back(object);
   deleteNotify(object);
   callback("onEnterTrigger", object);
}

void AIBot::forget(size_t index)
{
   GameBase* object = mPerceived[index];
   mPerceived.erase(mPerceived.begin() + index);
   clearNotify(object);
   if (object->getId() == mEnemyId)
      setEnemy(0);
   callback("onLeaveTrigger", object);
}

void AIBot::checkPerception()
{
   if (mPerceived.empty() || mPerceptionInterval <= 0)
      return;
   // The accumulator must pass the interval, not just reach it: at 96 against 96 the bot still
   // waits.
   if (S64(mPerceptionInterval) >= S64(mPerceptionAccum))
   {
      mPerceptionAccum += ProcessList::TickMs;
      return;
   }
   mPerceptionAccum = 0;
   SimObjectHold hold(this);
   // Backwards, so that forget erasing entry i does not move the entries still to be visited.
   for (size_t i = mPerceived.size(); i-- > 0;)
   {
      if (hold.deleted())
         return;
      if (i >= mPerceived.size())
         continue; // a callback took entries away
      GameBase* object = mPerceived[i];
      if (isVisible(object))
      {
         // Refreshed only while the enemy is visible, so it keeps the place where it was last
         // seen.
         if (object->getId() == mEnemyId)
            mLastEnemyTransform = object->getTransform();
      }
      else
         forget(i);
   }
   if (!hold.deleted() && !mPerceived.empty())
      callback("onTickTrigger");
}

void AIBot::onDeleteNotify(SimObject* object)
{
   if (auto* game = dynamic_cast<GameBase*>(object))
   {
      if (game->getId() == mEnemyId && mEnemyId != 0)
      {
         // The enemy goes first, so the script hears onNoEnemy, then onEnemyDeleted, then
         // onLeaveTrigger.
         setEnemy(0);
         callback("onEnemyDeleted");
      }
      auto at = std::find(mPerceived.begin(), mPerceived.end(), game);
      if (at != mPerceived.end())
      {
         mPerceived.erase(at);
         callback("onLeaveTrigger", game);
      }
   }
   Parent::onDeleteNotify(object);
}

// --- the enemy ---------------------------------------------------------------------------------------------

void AIBot::setEnemy(SimObjectId id)
{
   if (id == getId())
      id = 0;
   const SimObjectId old = mEnemyId;
   mEnemyId = id;
   // Resolves the id at once, so mEnemy tells below whether the target was accepted.
   if (id != 0)
      updateEnemy();
   else
      mEnemy = nullptr;

   if (mEnemy)
   {
      if (id != old)
      {
         callback("onNewEnemy");
         mReadyToAttack = false;
      }
   }
   else if (old != 0)
   {
      callback("onNoEnemy");
      mReadyToAttack = false;
   }
}

void AIBot::updateEnemy()
{
   if (mEnemyId == 0)
      return;
   mEnemy = dynamic_cast<GameBase*>(Sim::findObject(mEnemyId));
   auto* player = dynamic_cast<Player*>(static_cast<GameBase*>(mEnemy));
   // Only a Player can be an enemy; any other object, a vanished id or a Disabled player clears
   // it.
   if (!player || player->getDamageState() == Disabled)
   {
      setEnemy(0);
      return;
   }

   const Point3F toEnemy = player->getPosition() - getPosition();
   mEnemyDistance = toEnemy.len();
   if (mEnemyDistance < mAttackDistance)
   {
      Point3F direction = toEnemy;
      direction.normalizeSafe();
      VectorF forward;
      getTransform().getColumn(1, &forward);
      // Rounding can push the dot product to something like 1.0000001, for which the arc cosine is
      // undefined; the clamp prevents that. The angle is measured to either side of forward, so
      // the default 1.0471976 gives 60 degrees each way.
      const F32 angle = mAcos(mClampF(mDot(direction, forward), -1.0f, 1.0f));
      if (mAttackAngle > angle)
      {
         if (!mReadyToAttack)
         {
            callback("onReadyToAttack");
            mReadyToAttack = true;
         }
         return;
      }
   }
   // Reached when the enemy is too far or outside the angle; the flag makes the callback fire on
   // the change, not on every think.
   if (mReadyToAttack)
   {
      mReadyToAttack = false;
      callback("onNotReadyToAttack");
   }
}

void AIBot::pickEnemy()
{
   MatrixF eye;
   getEyeTransform(&eye);
   const Point3F from = eye.getPosition();
   F32 best = 1000000.0f;
   SimObjectId winner = 0;
   for (GameBase* object : mPerceived)
   {
      const F32 distance = (object->getWorldBox().getCenter() - from).len();
      // Distance is tested first, so a ray is cast only for an object that would beat the current
      // best.
      if (distance < best && isInLOS(object))
      {
         best = distance;
         winner = object->getId();
      }
   }
   setEnemy(winner);
}

// --- the server tick ---------------------------------------------------------------------------------------

void AIBot::processTick(const Move* move)
{
   Parent::processTick(move);
   if (isGhost())
      return;
   SimObjectHold hold(this);
   if (mDamageState == Enabled)
   {
      const U32 now = Sim::getCurrentTime();
      // Unsigned subtraction keeps the elapsed time right even when the clock wraps.
      if (now - mLastThinkTime > U32(mThinkInterval))
      {
         updateEnemy();
         if (hold.deleted())
            return;
         if (mEnemy)
            tacticalMovement();
         mLastThinkTime = now;
      }
   }
   // Also runs for a bot that is not Enabled: isVisible is then false for every entry, so its list
   // empties through forget.
   if (!hold.deleted())
      checkPerception();
}

bool AIBot::buildAIMove(Move* move)
{
   *move = NullMove;
   if (mDamageState == Enabled && mAllowMovement)
      Parent::buildAIMove(move);
   // True even for the null move, so a bot that may not move still supplies one.
   return true;
}
