// AITurretData and AITurret: a turret that looks after itself on the server. An owned trigger offers it the
// objects that enter; it keeps the valid targets (in range, visible, within its arc, not friends, not
// disabled), scripts pick one by a rule, and its AI move aims at the target or at a point, leading moving
// targets, on a ballistic arc if asked, and missing by a random error.
#pragma once

#include "V3D/trigger.h"
#include "V3D/turret.h"
#include "core/util/tVector.h"

class AITurretData : public TurretData
{
   typedef TurretData Parent;

public:
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(AITurretData);

   S32 triggerPeriodMS = 96; ///< period of the list check
   S32 thinkPeriodMS = 0;    ///< period of "onThink"; 0 or less: never
   F32 triggerRadius = 100.0f;
   F32 missRadius = 0.0f;
   F32 projectileInheritVelocity = 0.0f;
   F32 projectileVelocity = -1.0f; ///< -1: no leading
   F32 projectileGravityMod = 0.0f;
   bool projectileBallistic = false;
   bool imageSeeks = false;
};

class AITurret : public Turret
{
   typedef Turret Parent;

public:
   /// What the static and terrain-like objects are that block the turret's line of sight.
   static constexpr U32 SightBlockers = 0x400d;

   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void onDeleteNotify(SimObject* object) override;
   /// Hiding forgets the aim and empties the list.
   void setHidden(bool hidden) override;
   /// From the owned trigger: a valid target that is not in the list yet joins it.
   void notifyPotentialEnter(GameBase* object) override;
   /// The turret's tick, then on the server the think and list-check periods.
   void processTick(const Move* move) override;
   /// Aims at the target or the aim location; without either, the plain turret's move.
   bool getAIMove(Move* move) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   // --- targets
   bool isValidTarget(GameBase* object);
   /// Nothing blocks a ray from the muzzle of slot 0 to the centre of the object's world box.
   bool hasLineOfSight(GameBase* object);
   /// The aim angles of the object's box centre and velocity lie within the turret's limits.
   bool inFiringArc(GameBase* object);
   /// Yaw (object space, [0, 2pi)) and the pitch to turn to for aiming at a point moving at velocity.
   void getAim(const Point3F& point, const VectorF& velocity, F32* yaw, F32* pitch);

   void setTarget(GameBase* object);
   GameBase* getTarget() const { return mTarget; }
   void setAimLocation(const Point3F& location);
   const Point3F& getAimLocation() const { return mAimLocation; }
   bool hasAimLocation() const { return mAimLocationSet; }
   /// Forgets the target and the aim location.
   void clearAim();
   bool isTargetInSight() const { return mTargetInLOS; }

   enum class PickRule
   {
      Nearest,
      Farthest,
      Dying,
      Healthy,
   };
   /// Sets the best entry that is in sight and in the arc as the target (none when there is none).
   bool pickTarget(PickRule rule);

   const Vector<GameBase*>& getObjects() const { return mObjects; }
   /// Removes every entry (each with "onLeaveTrigger").
   void emptyList();
   /// Removes the entries that are no longer valid targets; "onTickTrigger" while entries remain.
   void checkList();

   void setTrigger(Trigger* trigger);
   Trigger* getTrigger() const;

   void setAITurretOptions(F32 missRadius, F32 inheritVelocity, F32 projectileVelocity, F32 gravityMod,
                           bool ballistic, bool imageSeeks);
   void resetAITurretOptions();
   F32 getMissRadius() const { return mMissRadius; }
   F32 getProjectileInheritVelocity() const { return mProjectileInheritVelocity; }
   F32 getProjectileVelocity() const { return mProjectileVelocity; }
   F32 getProjectileGravityMod() const { return mProjectileGravityMod; }
   bool getProjectileBallistic() const { return mProjectileBallistic; }
   bool getImageSeeks() const { return mImageSeeks; }

   /// Trigger down, then up, on an image slot from 0 to 3; other slots do nothing.
   void fire(S32 slot);

   AITurretData* getAITurretData() const { return static_cast<AITurretData*>(mDataBlock); }

   static void initPersistFields();
   DECLARE_CONOBJECT(AITurret);

private:
   /// The datablock's script method with the turret and up to two more arguments.
   void callback(const char* name, SimObject* a = nullptr, SimObject* b = nullptr);
   /// Takes the entry at index out of the list, clearing its notification and, when it is the target, the
   /// target; then "onLeaveTrigger".
   void removeEntry(U32 index);

   Vector<GameBase*> mObjects;
   SimObjectPtr<Trigger> mTrigger;
   S32 mTriggerCounter = 0;
   S32 mThinkCounter = 0;

   F32 mMissRadius = 0.0f;
   F32 mProjectileInheritVelocity = 0.0f;
   F32 mProjectileVelocity = -1.0f;
   F32 mProjectileGravityMod = 0.0f;
   bool mProjectileBallistic = false;
   bool mImageSeeks = false;

   GameBase* mTarget = nullptr; ///< under delete notification
   Point3F mAimLocation = Point3F(0.0f, 0.0f, 0.0f);
   bool mAimLocationSet = false;
   bool mTargetInLOS = false;
};
