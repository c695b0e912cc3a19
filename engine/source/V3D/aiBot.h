// AIBot: the combat bot. An AI character that keeps a list of the objects its triggers offer and it can
// see, holds one enemy, knows when that enemy is inside its attack cone, and closes in, holds, flees and
// strafes around it on a think timer of its own. Every decision reaches the script on its datablock;
// shooting and choosing among targets are the script's business.
#pragma once

#include "V3D/aiPlayer.h"
#include "math/mMatrix.h"

#include <vector>

class Trigger;

class AIBot : public AIPlayer
{
   typedef AIPlayer Parent;

public:
   enum TacticalState
   {
      Chasing,
      Holding,
      Fleeing,
   };

   AIBot();
   ~AIBot() override;

   static void consoleInit();

   void onDeleteNotify(SimObject* object) override;
   /// A trigger offers an object: a visible one joins the perception list.
   void notifyPotentialEnter(GameBase* object) override;
   /// Impulses never push a bot.
   void applyImpulse(const Point3F& position, const Point3F& impulse) override;
   void processTick(const Move* move) override;
   /// The AI character's move while the bot is alive and may move; a null move otherwise.
   bool buildAIMove(Move* move) override;

   /// Nothing in the way of a ray from the eye to the point (static objects, terrain, interiors, static
   /// shapes).
   bool isPosInLOS(const Point3F& point);
   /// isPosInLOS of the centre of the object's world box.
   bool isInLOS(SceneObject* object);
   /// Alive, not on the bot's team, within sight distance and in line of sight.
   bool isVisible(GameBase* object);

   /// The object of that id becomes the enemy (0, or the bot's own id, clears it).
   void setEnemy(SimObjectId id);
   /// Re-resolves the enemy, measures it and tells the script when it enters or leaves the attack cone.
   void updateEnemy();
   /// The nearest perceived object in line of sight becomes the enemy; none clears it.
   void pickEnemy();
   /// Chase, flee and strafe around the enemy.
   void tacticalMovement();
   void setTrigger(Trigger* trigger);

   GameBase* getEnemy() const { return mEnemy; }
   const std::vector<GameBase*>& getPerceived() const { return mPerceived; }

   DECLARE_CONOBJECT(AIBot);

   // --- the state the script reads and sets
   std::vector<GameBase*> mPerceived; ///< each holds a delete notification
   SimObjectPtr<Trigger> mTrigger;
   U32 mPerceptionAccum = 0;
   S32 mPerceptionInterval = 96;
   MatrixF mLastEnemyTransform = MatrixF(true);
   F32 mSightDistance = 50.0f;
   SimObjectId mEnemyId = 0;
   SimObjectPtr<GameBase> mEnemy;
   F32 mEnemyDistance = 0.0f;
   F32 mAttackAngle = 1.0471976f;
   F32 mAttackDistance = 4.0f;
   bool mChaseEnabled = false;
   F32 mChaseFar = 6.0f;
   F32 mChaseNear = 2.0f;
   bool mFleeEnabled = false;
   F32 mFleeNear = 1.0f;
   F32 mFleeFar = 5.0f;
   /// Before its first change the bot waits for the enemy to be beyond the chase distance.
   TacticalState mTacticalState = Holding;
   bool mStrafeEnabled = false;
   F32 mStrafeMin = 4.0f;
   F32 mStrafeMax = 10.0f;
   S32 mStrafeInterval = 1000;
   Point3F mStrafeOffset = Point3F(0.0f, 0.0f, 0.0f);
   U32 mLastStrafeTime = 0;
   U32 mLastThinkTime = 0;
   S32 mThinkInterval = 100;
   bool mAllowMovement = true;
   bool mAllowTacticalMovement = true;
   bool mReadyToAttack = false;

private:
   /// The callback on the datablock with the bot's id (and the id of the object it is about), when the
   /// script has it.
   void callback(const char* name, SimObject* about = nullptr);
   void forget(size_t index);
   void checkPerception();
};
