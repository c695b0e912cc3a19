// AIBot: where a think sends the bot around its enemy — closing in, holding, fleeing and strafing.
#include "V3D/aiBot.h"

#include "console/objects/simEvents.h"
#include "math/mRandom.h"

// Turns the enemy distance that updateEnemy has just measured into a move destination. Chase and
// flee each have a near and a far limit, and mTacticalState remembers between thinks which one is
// under way, so the bot does not flicker at a single threshold. The strafe offset is redrawn on
// its own interval and added to whichever destination wins.
void AIBot::tacticalMovement()
{
   GameBase* enemy = mEnemy;
   if (!enemy || !mAllowTacticalMovement)
      return;
   const U32 now = Sim::getCurrentTime();
   const Point3F at = getPosition();

   if (mStrafeEnabled)
   {
      if (now - mLastStrafeTime > U32(mStrafeInterval))
      {
         mLastStrafeTime = now;
         VectorF side;
         getTransform().getColumn(0, &side);
         const F32 sign = randomIntInRange(0, 1) == 1 ? 1.0f : -1.0f;
         // With limits 4 and 10 the sidestep is 4 to 10 units long, to a random side.
         const F32 length = mStrafeMin + randomFloatInRange(0.0f, mStrafeMax - mStrafeMin);
         mStrafeOffset = side * (sign * length);
      }
   }
   else
      mStrafeOffset.set(0.0f, 0.0f, 0.0f);

   // What the chase and flee rules ask for; flee comes second and may override chase.
   enum class Ask
   {
      Nothing,
      Go,
      Stop,
   } ask = Ask::Nothing;
   Point3F destination = at;

   if (mChaseEnabled)
   {
      if (mEnemyDistance > mChaseNear)
      {
         if (mEnemyDistance > mChaseFar)
            mTacticalState = Chasing;
         // With near 2 and far 6, a chase starts beyond 6 and goes on at 4, but a holding bot at 4
         // stays put.
         if (mTacticalState == Chasing)
         {
            destination = enemy->getPosition() + mStrafeOffset;
            ask = Ask::Go;
         }
      }
      else if (mEnemyDistance < mChaseNear && mTacticalState == Chasing)
      {
         mTacticalState = Holding;
         ask = Ask::Stop;
      }
   }

   if (mFleeEnabled)
   {
      if (mEnemyDistance < mFleeFar)
      {
         if (mEnemyDistance < mFleeNear)
            mTacticalState = Fleeing;
         if (mTacticalState == Fleeing)
         {
            Point3F away = at - enemy->getPosition();
            away.normalizeSafe();
            // At distance 1 with a far limit of 5 the bot heads (5 - 1) * 2 = 8 units away.
            away *= (mFleeFar - mEnemyDistance) * 2.0f;
            destination = at + away + mStrafeOffset;
            ask = Ask::Go;
         }
      }
      else if (mEnemyDistance > mFleeFar && mTacticalState == Fleeing)
      {
         mTacticalState = Holding;
         ask = Ask::Stop;
      }
   }

   if (ask == Ask::Go)
      setMoveDestination(destination, true);
   else if (mStrafeEnabled && mTacticalState == Holding)
      setMoveDestination(at + mStrafeOffset, true);
   else if (ask == Ask::Stop)
      stopMove();
}
