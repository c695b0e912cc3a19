// AIClient: the move it builds for its player each server tick, its script methods, and aiAddPlayer.
#include "V3D/aiClient.h"

#include "V3D/player.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/objects/simSet.h"
#include "core/strings/stringFunctions.h"
#include "math/mMathFn.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <cmath>
#include <cstdio>

// Stands in for a human's input: each tick getMoveList turns the player toward the aim point,
// walks it toward the destination and watches the line to a target. Script sets the goals through
// the console methods and hears of changes through callbacks on the connection. The mode passes
// between stop, move and stuck, and only the last two produce turning and walking. Since callbacks
// may delete the connection or the player, getMoveList checks both before going on.
IMPLEMENT_CONOBJECT(AIClient);

namespace
{
   constexpr F32 Epsilon = 0.000001f;

   bool nearZero(F32 v)
   {
      return mFabs(v) < Epsilon;
   }

   const char* pointText(const Point3F& p)
   {
      char* out = Con::getReturnBuffer(256);
      std::snprintf(out, 256, "%f %f %f", p.x, p.y, p.z);
      return out;
   }
}

AIClient::AIClient()
{
   // aiAddPlayer may give the connection a script class of its own.
   mNSLinkMask |= LinkClassName;
}

void AIClient::callback(const char* name)
{
   Con::executef2(this, name);
}

void AIClient::stop()
{
   if (mMoveState != ModeStop)
      callback("onStop");
   mMoveState = ModeStop;
   // Without this, a walk resumed from the same spot would be taken for stuck on its first tick.
   mHasLastLocation = false;
}

void AIClient::startMove()
{
   if (mMoveState == ModeMove)
      return;
   // Called only when the mode changes; leaving stuck is reported differently from starting from a
   // stop.
   callback(mMoveState == ModeStuck ? "onUnStuck" : "onMove");
   mMoveState = ModeMove;
}

void AIClient::setMoveSpeed(F32 speed)
{
   // Clamped to 0 through 1: 1.7 becomes 1 and -0.5 becomes 0.
   mMoveSpeed = speed <= 0.0f ? 0.0f : speed > 1.0f ? 1.0f : speed;
}

void AIClient::setMoveDestination(const Point3F& location)
{
   // Height is dropped, as walking compares x and y only. An aim that follows the destination
   // therefore has height 0 too.
   mMoveDestination.set(location.x, location.y, 0.0f);
   if (mAimToDestination)
      mAimLocation = mMoveDestination;
}

void AIClient::setAimLocation(const Point3F& location)
{
   mAimLocation = location;
   // An explicit aim point stops the aim from following later destinations.
   mAimToDestination = false;
}

void AIClient::setTargetObject(SimObject* object)
{
   auto* shape = dynamic_cast<ShapeBase*>(object);
   // A new or missing target starts as unseen, so onTargetEnterLOS fires for it when it comes into
   // view.
   if (!shape || shape != mTargetObject)
      mTargetInLOS = false;
   mTargetObject = shape;
}

bool AIClient::moveForward()
{
   auto* shape = dynamic_cast<ShapeBase*>(getControlObject());
   if (!shape)
      return false;
   const Point3F ahead = shape->getPosition() + Point3F(0.0f, 100.0f, 0.0f);
   mMoveDestination = ahead;
   if (mAimToDestination)
      mAimLocation.set(ahead.x, ahead.y, 0.0f);
   return true;
}

void AIClient::useScriptClass(const char* className)
{
   Namespace* current = getNamespace();
   const char* currentName = current && current->mName ? current->mName : "";
   if (dStrcmp(className, currentName) != 0)
   {
      setClassNamespace(className);
      linkNamespaces();
   }
   // Comes after the linking, so that the script class's own onAdd is found.
   callback("onAdd");
}

void AIClient::getMoveList(Move** moves, U32* count)
{
   // The caller gets a pointer to this member, so the move holds until the next call. It is there
   // even without a player, as a null move.
   mMove = NullMove;
   *moves = &mMove;
   *count = 1;

   mPlayer = dynamic_cast<Player*>(getControlObject());
   if (!mPlayer)
      return;

   // The callbacks run script, which may delete the player or this connection.
   SimObjectHold self(this);
   SimObjectPtr<Player> player = mPlayer;
   if (mMoveState == ModeMove || mMoveState == ModeStuck)
   {
      mLocation = mPlayer->getPosition();
      // turn runs first because walk needs the new heading to express its direction.
      walk(&mMove, turn(&mMove));
   }
   if (self.deleted() || !player)
      return;

   checkLineOfSight();
   if (self.deleted())
      return;

   for (U32 i = 0; i < Move::MaxTriggerKeys; i++)
   {
      // Each pending trigger is pressed for one tick and then cleared, whether or not the player
      // is walking.
      mMove.trigger[i] = mPendingTriggers[i];
      mPendingTriggers[i] = false;
   }
}

F32 AIClient::turn(Move* move)
{
   F32 yaw = mPlayer->mRot.z;
   const F32 ax = mAimLocation.x - mLocation.x;
   const F32 ay = mAimLocation.y - mLocation.y;
   // An aim point directly above, below or at the player gives no heading, so the current yaw
   // stands.
   if (nearZero(ax) && nearZero(ay))
      return yaw;

   yaw = std::fmod(yaw, M_2PI_F);
   const F32 heading = mAtan(ax, ay);
   // Brings the turn into 0 to 2 pi: from yaw 6.0 to heading 0.2 the difference is -5.8, which
   // becomes about 0.48.
   F32 d = heading - yaw;
   if (d < 0.0f)
      d += M_2PI_F;
   else if (d >= M_2PI_F)
      d -= M_2PI_F;
   move->yaw = d;

   // The head pitches from the eye toward the aim point; the move carries the change.
   MatrixF eye;
   mPlayer->getEyeTransform(&eye);
   const F32 horizontal = mSqrt(ax * ax + ay * ay);
   const F32 vertical = mAimLocation.z - eye.getPosition().z;
   // Wanted pitch less the present one: with the aim level with the eye and the head at 0.3, the
   // change is -0.3.
   move->pitch = -mAtan(vertical, horizontal) - mPlayer->mHead.x;
   return heading;
}

void AIClient::walk(Move* move, F32 heading)
{
   const F32 dx = mMoveDestination.x - mLocation.x;
   const F32 dy = mMoveDestination.y - mLocation.y;
   // Each axis is tested by itself, so arrival is a square around the destination. A speed of zero
   // also counts as arrival.
   if (!((mFabs(dx) > mMoveTolerance || mFabs(dy) > mMoveTolerance) && !nearZero(mMoveSpeed)))
   {
      // Set before the callback, so that a startMove made inside it is not undone.
      mMoveState = ModeStop;
      mHasLastLocation = false;
      callback("onReachDestination");
      return;
   }

   const F32 xSign = mLocation.x > mMoveDestination.x ? -1.0f : 1.0f;
   const F32 ySign = mLocation.y > mMoveDestination.y ? -1.0f : 1.0f;
   F32 x = 0.0f, y = 0.0f;
   if (nearZero(dx))
      y = ySign * mMoveSpeed;
   else if (nearZero(dy))
      x = xSign * mMoveSpeed;
   else if (mFabs(dx) > mFabs(dy))
   {
      // The longer axis gets full speed and the other its share: dx 10, dy 5 at speed 1 gives 1
      // and 0.5.
      x = xSign * mMoveSpeed;
      y = ySign * mMoveSpeed * mFabs(dy / dx);
   }
   else
   {
      y = ySign * mMoveSpeed;
      x = xSign * mMoveSpeed * mFabs(dx / dy);
   }
   // Rotates the world direction into the player's frame. Facing +X with the destination on +X,
   // world (1, 0) becomes (0, 1), straight ahead.
   const F32 c = mCos(heading), s = mSin(heading);
   move->x = x * c - y * s;
   move->y = x * s + y * c;

   // The player stands where it stood at the last moving tick: stuck.
   if (mHasLastLocation && mLocation == mLastLocation)
   {
      // onStuck fires once on entering the state, though the walk keeps trying on every tick.
      if (mMoveState != ModeStuck)
         callback("onStuck");
      mMoveState = ModeStuck;
   }
   else
   {
      if (mMoveState == ModeStuck)
         callback("onUnStuck");
      mMoveState = ModeMove;
   }
   mLastLocation = mLocation;
   mHasLastLocation = true;
}

void AIClient::checkLineOfSight()
{
   ShapeBase* target = mTargetObject;
   Container* container = mPlayer->getContainer();
   if (!target || !container)
      return;
   RayInfo hit;
   const bool blocked = container->castRay(mLocation, target->getWorldBox().getCenter(), SightMask, &hit);
   // mTargetInLOS holds the last result, so script hears only the changes.
   if (blocked && mTargetInLOS)
   {
      mTargetInLOS = false;
      callback("onTargetExitLOS");
   }
   else if (!blocked && !mTargetInLOS)
   {
      mTargetInLOS = true;
      callback("onTargetEnterLOS");
   }
}

// --- script methods --------------------------------------------------------------------------------------

ConsoleFunction(aiAddPlayer, S32, 2, 3, "aiAddPlayer( 'playerName'[, 'AIClassType'] );")
{
   auto* ai = new AIClient;
   if (!ai->registerObject())
   {
      // Registration failed, so nothing else owns the object and it is deleted here.
      delete ai;
      return 0;
   }
   // Joining can run script that deletes the connection; this pointer turns null then, and the
   // function returns 0.
   SimObjectPtr<AIClient> alive = ai;
   // No remote machine is behind this connection, so ghosting and events are switched off before
   // it is marked established.
   ai->setGhostFrom(false);
   ai->setGhostTo(false);
   ai->setSendingEvents(false);
   ai->setTranslatesStrings(true);
   ai->setEstablished();
   const char* name = argv[1];
   ai->joinClients(1, &name);
   if (alive.isNull())
      return 0;
   ai->useScriptClass(argc > 2 ? argv[2] : "AIClient");
   return alive.isNull() ? 0 : S32(ai->getId());
}

ConsoleMethod(AIClient, setMoveSpeed, void, 3, 3, "ai.setMoveSpeed( float );")
{
   object->setMoveSpeed(F32(dAtof(argv[2])));
}

ConsoleMethod(AIClient, stop, void, 2, 2, "ai.stop();")
{
   object->stop();
}

ConsoleMethod(AIClient, missionCycleCleanup, void, 2, 2, "ai.missionCycleCleanup();")
{
   object->stop();
}

ConsoleMethod(AIClient, setAimLocation, void, 3, 3, "ai.setAimLocation( x y z );")
{
   Point3F p(0.0f, 0.0f, 0.0f);
   dSscanf(argv[2], "%f %f %f", &p.x, &p.y, &p.z);
   object->setAimLocation(p);
}

ConsoleMethod(AIClient, setMoveDestination, void, 3, 3, "ai.setMoveDestination( x y z );")
{
   Point3F p(0.0f, 0.0f, 0.0f);
   // Only x and y are read; setMoveDestination ignores height.
   dSscanf(argv[2], "%f %f", &p.x, &p.y);
   object->setMoveDestination(p);
}

ConsoleMethod(AIClient, getAimLocation, const char*, 2, 2, "ai.getAimLocation();")
{
   return pointText(object->mAimLocation);
}

ConsoleMethod(AIClient, getMoveDestination, const char*, 2, 2, "ai.getMoveDestination();")
{
   return pointText(object->mMoveDestination);
}

ConsoleMethod(AIClient, setTargetObject, void, 3, 3, "ai.setTargetObject( obj );")
{
   // A name or id that finds no shape clears the target.
   object->setTargetObject(Sim::findObject(argv[2]));
}

ConsoleMethod(AIClient, getTargetObject, S32, 2, 2, "ai.getTargetObject();")
{
   ShapeBase* target = object->getTargetObject();
   // No target is -1 here, unlike the 0 that aiAddPlayer returns on failure.
   return target ? S32(target->getId()) : -1;
}

ConsoleMethod(AIClient, move, void, 2, 2, "ai.move();")
{
   object->startMove();
}

ConsoleMethod(AIClient, getLocation, const char*, 2, 2, "ai.getLocation();")
{
   // Refreshed only on ticks spent moving or stuck, so a stopped client reports where it last
   // walked.
   return pointText(object->mLocation);
}

ConsoleMethod(AIClient, moveForward, void, 2, 2, "ai.moveForward();")
{
   object->moveForward();
}
