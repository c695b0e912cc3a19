// AIPlayer: a character that drives itself on the server — it walks to a destination at a set speed, aims
// at a point or an object, and tells its datablock's script when it arrives, gets stuck, or sees and loses
// its target.
#pragma once

#include "V3D/player.h"

class AIPlayer : public Player
{
   typedef Player Parent;

public:
   enum MoveState
   {
      ModeStop,
      ModeMove,
   };

   static constexpr F32 SlowdownDistance = 5.0f;
   static constexpr S32 StuckTicks = 50;
   static constexpr F32 StuckDistance = 0.1f;
   static constexpr U32 SightMask = 0x400D; ///< static objects, terrain, interiors and static shapes

   AIPlayer();
   ~AIPlayer() override;

   /// The move a client's input would give: turn toward the aim point, walk toward the destination.
   bool buildAIMove(Move* move) override;

   void setMoveSpeed(F32 speed);
   F32 getMoveSpeed() const { return mMoveSpeed; }
   void setMoveDestination(const Point3F& location, bool slowdown);
   const Point3F& getMoveDestination() const { return mMoveDestination; }
   void stopMove() { mMoveState = ModeStop; }
   MoveState getMoveState() const { return mMoveState; }
   void setAimLocation(const Point3F& location);
   const Point3F& getAimLocation() const { return mAimLocation; }
   /// An object that is not a GameBase (or none) clears the aim object.
   void setAimObject(SimObject* object, const Point3F& offset);
   GameBase* getAimObject() const { return mAimObject; }
   void clearAim();

   DECLARE_CONOBJECT(AIPlayer);

   // --- the state the script and the bot read
   MoveState mMoveState = ModeStop;
   F32 mMoveSpeed = 1.0f;
   F32 mMoveTolerance = 0.25f;
   Point3F mMoveDestination = Point3F(0.0f, 0.0f, 0.0f);
   bool mMoveSlowdown = true;
   Point3F mLastLocation = Point3F(0.0f, 0.0f, 0.0f);
   S32 mStuckTickCount = 0;
   SimObjectPtr<GameBase> mAimObject;
   bool mAimLocationSet = false;
   Point3F mAimLocation = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mAimOffset = Point3F(0.0f, 0.0f, 0.0f);
   bool mTargetInLOS = false;

private:
   /// The script callback on the datablock, when the script defines it.
   void throwCallback(const char* name);
   void walk(Move* move, const Point3F& eye, F32 yaw);
   void checkLineOfSight();
};
