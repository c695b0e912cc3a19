// AIPlayer: the move it builds each server tick from its destination and aim, and its script methods.
#include "V3D/aiPlayer.h"

#include "console/console.h"
#include "core/strings/stringFunctions.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <cmath>
#include <cstdio>

// Turns the destination and aim that script sets into a fresh move each time buildAIMove is
// called. The aim is settled first, because walk needs the turn already stored in the move to
// express its direction relative to the body. The line of sight check and the pose triggers come
// last. The script methods mostly just change state that the next buildAIMove reads, and events go
// back to script through the datablock with this object's id.
IMPLEMENT_CO_NETOBJECT_V1(AIPlayer);

namespace
{
   constexpr F32 Epsilon = 0.000001f;

   Point3F scriptPoint(const char* text)
   {
      // Starting from zero means components missing from the text stay 0: "10 20" gives (10, 20,
      // 0).
      Point3F p(0.0f, 0.0f, 0.0f);
      dSscanf(text, "%g %g %g", &p.x, &p.y, &p.z);
      return p;
   }

   bool scriptBool(const char* text)
   {
      return dStricmp(text, "true") == 0 || dAtof(text) != 0.0;
   }

   const char* scriptPointText(const Point3F& p)
   {
      // The text is returned to script after this function ends, so it goes in the console's
      // return buffer and not in a local array.
      char* out = Con::getReturnBuffer(256);
      std::snprintf(out, 256, "%g %g %g", p.x, p.y, p.z);
      return out;
   }
}

AIPlayer::AIPlayer()
{
   mTypeMask |= AIObjectType;
}

AIPlayer::~AIPlayer() = default;

void AIPlayer::setMoveSpeed(F32 speed)
{
   mMoveSpeed = mClampF(speed, 0.0f, 1.0f);
}

void AIPlayer::setMoveDestination(const Point3F& location, bool slowdown)
{
   mMoveDestination = location;
   mMoveState = ModeMove;
   mMoveSlowdown = slowdown;
}

void AIPlayer::setAimLocation(const Point3F& location)
{
   // The aim object has to go, since buildAIMove would otherwise overwrite this location with the
   // object's position.
   mAimObject = nullptr;
   mAimLocationSet = true;
   mAimLocation = location;
   mAimOffset.set(0.0f, 0.0f, 0.0f);
}

void AIPlayer::setAimObject(SimObject* object, const Point3F& offset)
{
   // The fixed-aim flag is left alone: if it was set before, the bot goes on aiming at the last
   // point taken from the object once that object is cleared.
   auto* target = dynamic_cast<GameBase*>(object);
   mAimObject = target;
   mAimOffset = target ? offset : Point3F(0.0f, 0.0f, 0.0f);
   // Forgetting the old sight state lets a new target that is already visible raise
   // "onTargetEnterLOS" at the next check.
   mTargetInLOS = false;
}

void AIPlayer::clearAim()
{
   mAimObject = nullptr;
   mAimLocationSet = false;
   mAimOffset.set(0.0f, 0.0f, 0.0f);
}

void AIPlayer::throwCallback(const char* name)
{
   if (mDataBlock && mDataBlock->isMethod(name))
      Con::executef3(mDataBlock, name, getIdString());
}

bool AIPlayer::buildAIMove(Move* move)
{
   *move = NullMove;
   MatrixF eyeMat;
   getEyeTransform(&eyeMat);
   const Point3F eye = eyeMat.getPosition();
   F32 yaw = mRot.z;
   // Pitch in a move is a change and not an absolute angle, so a move pitch of -headPitch brings
   // the head back to level.
   const F32 headPitch = mHead.x;

   bool aim = true;
   // The aim point is chosen in order: the aim object, refreshed on each call so it is tracked as
   // it moves, then a fixed location, then the destination while walking. With none of these the
   // bot only levels its head.
   if (GameBase* target = mAimObject)
      mAimLocation = target->getPosition() + mAimOffset;
   else if (!mAimLocationSet)
   {
      if (mMoveState == ModeStop)
      {
         move->pitch = -headPitch;
         aim = false;
      }
      else
         mAimLocation = mMoveDestination;
   }

   if (aim)
   {
      const F32 xDiff = mAimLocation.x - eye.x;
      const F32 yDiff = mAimLocation.y - eye.y;
      // A point straight above or below the eye has no heading, so both yaw and pitch are left
      // unchanged.
      if (!(mFabs(xDiff) < Epsilon && mFabs(yDiff) < Epsilon))
      {
         while (yaw > M_2PI_F)
            yaw -= M_2PI_F;
         while (yaw < -M_2PI_F)
            yaw += M_2PI_F;
         // Takes the shorter way round. With yaw at 3.0 and a target heading of -3.0 the
         // difference is -6.0, which becomes a turn of about 0.28. As yaw was brought within 2pi
         // either side of zero, the difference is at most 3pi in size, and the two corrections are
         // enough to bring it within pi.
         F32 d = mAtan(xDiff, yDiff) - yaw;
         if (d < 0.0f)
            d += M_2PI_F;
         else if (d >= M_2PI_F)
            d -= M_2PI_F;
         if (d > M_PI_F)
            d -= M_2PI_F;
         else if (d < -M_PI_F)
            d += M_2PI_F;
         move->yaw = d;

         // Pitch follows the aim point only for an explicit aim; a bot that is just looking where
         // it walks keeps its head level.
         if (mAimObject || mAimLocationSet)
         {
            const F32 horz = mSqrt(xDiff * xDiff + yDiff * yDiff);
            const F32 vert = mAimLocation.z - eye.z;
            // Zero is level and up is negative: a target as far above the eye as it is away gives
            // pi/4 - pi/2, or -pi/4.
            const F32 p = mAtan(horz, vert) - M_PI_F / 2.0f;
            if (mFabs(p) > 0.01f)
               move->pitch = p - headPitch;
         }
         else
            move->pitch = -headPitch;
      }
   }

   if (mMoveState == ModeMove)
      walk(move, eye, yaw);

   if (mAimObject)
      checkLineOfSight();

   for (U32 i = 5; i <= 8; i++)
      move->trigger[i] = false;
   // The weapon poses map in order onto triggers 5 to 8, ShotgunPose being 5. The loop above
   // clears all four, so at most one of them is set.
   if (mPose >= PlayerData::ShotgunPose && mPose <= PlayerData::RevolverPose)
      move->trigger[5 + (mPose - PlayerData::ShotgunPose)] = true;
   return true;
}

// Expects move->yaw to hold this tick's turn already. Distances are measured from the eye in x and
// y, so a height difference does not prevent arrival.
void AIPlayer::walk(Move* move, const Point3F& eye, F32 yaw)
{
   const F32 dx = mMoveDestination.x - eye.x;
   const F32 dy = mMoveDestination.y - eye.y;
   // Tolerance is tested per axis, so the arrival area is a square: with 0.25, offsets of 0.2 and
   // 0.2 count as arrived.
   if (mFabs(dx) < mMoveTolerance && mFabs(dy) < mMoveTolerance)
   {
      // The state changes before the callback, so a new destination set by script inside
      // "onReachDestination" is kept.
      mMoveState = ModeStop;
      throwCallback("onReachDestination");
   }
   else
   {
      F32 x, y;
      const F32 xSign = eye.x > mMoveDestination.x ? -1.0f : 1.0f;
      const F32 ySign = eye.y > mMoveDestination.y ? -1.0f : 1.0f;
      // The longer axis gets full deflection and the other its share: dx = 6 and dy = -3 give x =
      // 1 and y = -0.5. The near-zero cases are split off so that neither division meets a zero
      // divisor.
      if (mFabs(dx) < Epsilon)
      {
         x = 0.0f;
         y = ySign;
      }
      else if (mFabs(dy) < Epsilon)
      {
         y = 0.0f;
         x = xSign;
      }
      else if (mFabs(dx) > mFabs(dy))
      {
         x = xSign;
         y = ySign * mFabs(dy / dx);
      }
      else
      {
         y = ySign;
         x = xSign * mFabs(dx / dy);
      }

      // Rotates the world direction into the frame the body will have after this tick's turn.
      // Facing world +x (phi = pi/2) with a goal along +x, (1, 0) becomes (0, 1), which is
      // straight ahead.
      const F32 phi = move->yaw + yaw;
      const F32 c = mCos(phi), s = mSin(phi);
      move->x = x * c - y * s;
      move->y = x * s + y * c;

      F32 speed = mMoveSpeed;
      const F32 distance = mSqrt(dx * dx + dy * dy);
      // Speed falls in proportion to the distance left: at 2.5 units a speed of 1 becomes 0.5.
      if (mMoveSlowdown && distance < SlowdownDistance)
         speed *= distance / SlowdownDistance;
      move->x *= speed;
      move->y *= speed;

      // The reference position is stored when the count is 0 and compared 50 walking ticks later.
      // Moving no more than 0.1 on both axes over that span counts as stuck; either way the count
      // restarts and a new reference is stored below.
      if (mStuckTickCount >= StuckTicks)
      {
         if (mFabs(eye.x - mLastLocation.x) <= StuckDistance && mFabs(eye.y - mLastLocation.y) <= StuckDistance)
         {
            Con::printf("+++++ onMoveStuck");
            throwCallback("onMoveStuck");
            mMoveState = ModeStop;
         }
         mStuckTickCount = 0;
      }
   }
   if (mStuckTickCount == 0)
      mLastLocation = eye;
   mStuckTickCount++;
}

// Reports changes and not states: a callback is thrown only when the ray's result differs from
// mTargetInLOS. The flag is updated before the callback, so a setAimObject made by script inside
// it can reset the flag without being overwritten.
void AIPlayer::checkLineOfSight()
{
   GameBase* target = mAimObject;
   Container* container = getContainer();
   if (!target || !container)
      return;
   MatrixF eyeMat;
   getEyeTransform(&eyeMat);
   RayInfo hit;
   const bool blocked = container->castRay(eyeMat.getPosition(), target->getWorldBox().getCenter(), SightMask, &hit);
   if (blocked && mTargetInLOS)
   {
      mTargetInLOS = false;
      throwCallback("onTargetExitLOS");
   }
   else if (!blocked && !mTargetInLOS)
   {
      mTargetInLOS = true;
      throwCallback("onTargetEnterLOS");
   }
}

// --- script methods --------------------------------------------------------------------------------------

ConsoleMethod(AIPlayer, changePose, void, 3, 3, "(int pose) StandPose=0,CrouchPose=1,PronePose=2")
{
   const S32 pose = dAtoi(argv[2]);
   // A number outside the pose range falls back to pose 0.
   object->applyPose(pose >= 0 && pose < S32(PlayerData::NumPoses) ? U32(pose) : 0u);
}

ConsoleMethod(AIPlayer, stop, void, 2, 2, "()Stop moving.")
{
   object->stopMove();
}

ConsoleMethod(AIPlayer, clearAim, void, 2, 2, "()Stop aiming at anything.")
{
   object->clearAim();
}

ConsoleMethod(AIPlayer, setMoveSpeed, void, 3, 3, "( float speed )Sets the move speed for an AI object.")
{
   object->setMoveSpeed(F32(dAtof(argv[2])));
}

ConsoleMethod(AIPlayer, setMoveDestination, void, 3, 4,
              "(Point3F goal, bool slowDown=true)Tells the AI to move to the location provided.")
{
   object->setMoveDestination(scriptPoint(argv[2]), argc > 3 ? scriptBool(argv[3]) : true);
}

ConsoleMethod(AIPlayer, getMoveDestination, const char*, 2, 2, "()Returns the point the AI is set to move to.")
{
   return scriptPointText(object->getMoveDestination());
}

ConsoleMethod(AIPlayer, setAimLocation, void, 3, 3, "( Point3F target )Tells the AI to aim at the location provided.")
{
   object->setAimLocation(scriptPoint(argv[2]));
}

ConsoleMethod(AIPlayer, getAimLocation, const char*, 2, 2, "()Returns the point the AI is aiming at.")
{
   return scriptPointText(object->getAimLocation());
}

ConsoleMethod(AIPlayer, setAimObject, void, 3, 4,
              "( GameBase obj, [Point3F offset] )Sets the bot's target object. Optionally set an offset from target "
              "location.")
{
   object->setAimObject(Sim::findObject(argv[2]), argc > 3 ? scriptPoint(argv[3]) : Point3F(0.0f, 0.0f, 0.0f));
}

ConsoleMethod(AIPlayer, getAimObject, S32, 2, 2, "()Gets the object the AI is targeting.")
{
   GameBase* target = object->getAimObject();
   // No aim object is reported as -1, not 0.
   return target ? S32(target->getId()) : -1;
}
