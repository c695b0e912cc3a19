// AIBot's script methods.
#include "V3D/aiBot.h"

#include "V3D/trigger.h"
#include "console/console.h"
#include "core/strings/stringFunctions.h"
#include "math/mAngAxis.h"

#include <cstdio>

namespace
{
   // True for "true" in any letter case or for a non-zero number: "1" and "0.5" pass, while
   // "false", "yes" and "0" all read as zero.
   bool scriptBool(const char* text)
   {
      return dStricmp(text, "true") == 0 || dAtof(text) != 0.0;
   }

   F32 scriptFloat(const char* text)
   {
      return F32(dAtof(text));
   }
}

ConsoleMethod(AIBot, setTrigger, void, 3, 3, "(trigger)")
{
   // An id that is not a trigger leaves the present one in place.
   if (auto* trigger = dynamic_cast<Trigger*>(Sim::findObject(argv[2])))
      object->setTrigger(trigger);
}

ConsoleMethod(AIBot, pickEnemy, bool, 2, 2, "()")
{
   object->pickEnemy();
   // True even when nobody was found; hasEnemy tells the outcome.
   return true;
}

ConsoleMethod(AIBot, getLastEnemyLoc, const char*, 2, 2, "()")
{
   const MatrixF& mat = object->mLastEnemyTransform;
   const Point3F pos = mat.getPosition();
   const AngAxisF rot(mat);
   char* out = Con::getReturnBuffer(256);
   // Position, rotation axis and angle, seven numbers in one string.
   std::snprintf(out, 256, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, rot.axis.x, rot.axis.y, rot.axis.z, rot.angle);
   return out;
}

ConsoleMethod(AIBot, isInLOS, bool, 3, 3, "(SceneObject)")
{
   return object->isInLOS(dynamic_cast<SceneObject*>(Sim::findObject(argv[2])));
}

ConsoleMethod(AIBot, isPosInLOS, bool, 3, 3, "( x y z )")
{
   Point3F p(0.0f, 0.0f, 0.0f);
   // Numbers missing from the text stay 0.
   dSscanf(argv[2], "%f %f %f", &p.x, &p.y, &p.z);
   return object->isPosInLOS(p);
}

ConsoleMethod(AIBot, setSquareDist, void, 3, 3, "(F32)")
{
   // Takes the plain distance, since isVisible does the squaring: pass 50, not 2500.
   object->mSightDistance = scriptFloat(argv[2]);
}

ConsoleMethod(AIBot, getEnemy, S32, 2, 2, "()")
{
   return S32(object->mEnemyId);
}

ConsoleMethod(AIBot, setEnemy, void, 3, 3, "(GameBase obj)")
{
   // An unknown object, "0" included, is ignored and does not clear the enemy.
   if (auto* enemy = dynamic_cast<GameBase*>(Sim::findObject(argv[2])))
      object->setEnemy(enemy->getId());
}

ConsoleMethod(AIBot, hasEnemy, bool, 2, 2, "()")
{
   return object->getEnemy() != nullptr;
}

ConsoleMethod(AIBot, distToEnemy, F32, 2, 2, "()")
{
   // The value from the last updateEnemy that found a player; it is not reset when the enemy is
   // lost.
   return object->mEnemyDistance;
}

ConsoleMethod(AIBot, enableChase, void, 5, 5, "()")
{
   object->mChaseEnabled = scriptBool(argv[2]);
   // Near comes before far in the arguments, here and in enableFlee.
   object->mChaseNear = scriptFloat(argv[3]);
   object->mChaseFar = scriptFloat(argv[4]);
}

ConsoleMethod(AIBot, enableFlee, void, 5, 5, "()")
{
   object->mFleeEnabled = scriptBool(argv[2]);
   object->mFleeNear = scriptFloat(argv[3]);
   object->mFleeFar = scriptFloat(argv[4]);
}

ConsoleMethod(AIBot, enableStrafe, void, 6, 6, "()")
{
   object->mStrafeEnabled = scriptBool(argv[2]);
   object->mStrafeMin = scriptFloat(argv[3]);
   object->mStrafeMax = scriptFloat(argv[4]);
   object->mStrafeInterval = dAtoi(argv[5]);
   // Drops a sidestep drawn under the old limits; the next one comes when the interval has passed.
   object->mStrafeOffset.set(0.0f, 0.0f, 0.0f);
}

ConsoleMethod(AIBot, attackParams, void, 4, 4, "()")
{
   object->mAttackDistance = scriptFloat(argv[2]);
   // Script gives degrees: 60 becomes 1.0471976 radians, measured to either side of forward.
   object->mAttackAngle = scriptFloat(argv[3]) * F32(M_PI) / 180.0f;
}

ConsoleMethod(AIBot, allowMovement, void, 3, 3, "()")
{
   object->mAllowMovement = scriptBool(argv[2]);
}

ConsoleMethod(AIBot, allowTacticalMovement, void, 3, 3, "()")
{
   object->mAllowTacticalMovement = scriptBool(argv[2]);
}

ConsoleMethod(AIBot, isDead, bool, 2, 2, "()")
{
   // Every damage state other than Enabled counts as dead.
   return object->getDamageState() != ShapeBase::Enabled;
}
