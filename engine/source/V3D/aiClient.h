// AIClient: a connection without a peer that plays its own client: each tick it builds the move that
// steers the player it controls toward a destination and turns it toward an aim point, and tells the
// script on the connection when it moves, stops, gets stuck, arrives and sees or loses its target.
#pragma once

#include "V3D/aiConnection.h"
#include "math/mPoint3.h"

class Player;
class ShapeBase;

class AIClient : public AIConnection
{
   typedef AIConnection Parent;

public:
   enum MoveState
   {
      ModeStop,
      ModeMove,
      ModeStuck,
   };

   static constexpr U32 SightMask = 0x400D; ///< static objects, terrain, interiors and static shapes

   AIClient();

   /// Builds this tick's move from the control object's state: turn, walk, line of sight, triggers.
   void getMoveList(Move** moves, U32* count) override;

   /// Calls "onStop" unless already stopped.
   void stop();
   /// Calls "onUnStuck" when stuck or "onMove" when stopped, and starts moving.
   void startMove();
   void setMoveSpeed(F32 speed);
   /// Only x and y are taken (z is 0); the aim point follows while aiming at the destination.
   void setMoveDestination(const Point3F& location);
   /// Stops following the destination with the aim.
   void setAimLocation(const Point3F& location);
   /// A shape becomes the target; anything else (or none) clears it.
   void setTargetObject(SimObject* object);
   ShapeBase* getTargetObject() const { return mTargetObject; }
   /// 100 units along world y from the control object; false without a shape to control.
   bool moveForward();

   /// The script on this connection's namespace chain, after aiAddPlayer's start: "AIClient" or a class
   /// of the script's own linked under it.
   void useScriptClass(const char* className);

   DECLARE_CONOBJECT(AIClient);

   // --- the state the script reads
   Player* mPlayer = nullptr;
   MoveState mMoveState = ModeStop;
   F32 mMoveSpeed = 1.0f;
   F32 mMoveTolerance = 0.25f;
   bool mPendingTriggers[Move::MaxTriggerKeys] = {};
   Point3F mMoveDestination = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mLocation = Point3F(0.0f, 0.0f, 0.0f);
   /// Where the last moving tick found the player; the stuck test has nothing to compare with before one.
   Point3F mLastLocation = Point3F(0.0f, 0.0f, 0.0f);
   bool mHasLastLocation = false;
   bool mAimToDestination = true;
   Point3F mAimLocation = Point3F(0.0f, 0.0f, 0.0f);
   bool mTargetInLOS = false;
   SimObjectPtr<ShapeBase> mTargetObject;

private:
   void callback(const char* name);
   /// The turn toward the aim point; returns the heading the walk is measured in.
   F32 turn(Move* move);
   void walk(Move* move, F32 heading);
   void checkLineOfSight();
};
