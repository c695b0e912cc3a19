// AITurret's script methods: aim, targets and their picks, the list, the options, the trigger and firing.
#include "V3D/aiTurret.h"

#include "V3D/trigger.h"
#include "console/console.h"

#include <cstdio>

namespace
{
   // Finds the object by name or id and gives null both when nothing is found and when the object
   // is not a GameBase, because dynamic_cast maps either case to null. Callers that compare the
   // result must check for null first.
   GameBase* findGameBase(const char* name)
   {
      return dynamic_cast<GameBase*>(Sim::findObject(name));
   }

   // "true" counts in any letter case; all other text is read as a number. So "1" and "0.5" are
   // true, while "false" and "yes" parse to 0 and are false.
   bool scriptBool(const char* text)
   {
      return dStricmp(text, "true") == 0 || dAtof(text) != 0.0f;
   }
} // namespace

// In these declarations the two numbers are the least and greatest argument count, including the
// method name and the object, so 3 means one script argument, found in argv[2].
ConsoleMethod(AITurret, fire, void, 3, 3, "ai.fire( %slot );")
{
   object->fire(dAtoi(argv[2]));
}

ConsoleMethod(AITurret, setAimLocation, void, 3, 3, "ai.setAimLocation( \"x y z\" );")
{
   Point3F location(0.0f, 0.0f, 0.0f);
   // Components are filled from the left and missing ones keep their 0: "5 6" gives (5, 6, 0).
   std::sscanf(argv[2], "%f %f %f", &location.x, &location.y, &location.z);
   object->setAimLocation(location);
}

ConsoleMethod(AITurret, getAimLocation, const char*, 2, 2, "ai.getAimLocation();")
{
   // While there is a target, each AI move overwrites this point with the target's centre plus any
   // miss error, so it need not be what a script last set.
   const Point3F& location = object->getAimLocation();
   char* out = Con::getReturnBuffer(96);
   dSprintf(out, 96, "%f %f %f", location.x, location.y, location.z);
   return out;
}

ConsoleMethod(AITurret, setAimObject, void, 3, 3, "ai.setAimObject( obj );")
{
   object->setTarget(findGameBase(argv[2]));
}

ConsoleMethod(AITurret, getAimObject, S32, 2, 2, "ai.getAimObject();")
{
   return object->getTarget() ? S32(object->getTarget()->getId()) : -1;
}

ConsoleMethod(AITurret, clearAim, void, 2, 2, "ai.clearAim();")
{
   object->clearAim();
}

ConsoleMethod(AITurret, getNumObjects, S32, 2, 2, "ai.getNumObjects();")
{
   return S32(object->getObjects().size());
}

ConsoleMethod(AITurret, getObject, S32, 3, 3, "ai.getObject(%index);")
{
   const S32 index = dAtoi(argv[2]);
   // The sign is tested before the cast, since -1 as U32 would be a huge index. Positions shift
   // when entries leave the list, so an index should not be kept between checks.
   if (index < 0 || U32(index) >= object->getObjects().size())
      return -1;
   return S32(object->getObjects()[U32(index)]->getId());
}

ConsoleMethod(AITurret, setTarget, void, 3, 3, "ai.setTarget(%target);")
{
   object->setTarget(findGameBase(argv[2]));
}

ConsoleMethod(AITurret, getTarget, S32, 2, 2, "ai.getTarget();")
{
   return object->getTarget() ? S32(object->getTarget()->getId()) : -1;
}

ConsoleMethod(AITurret, isTarget, bool, 3, 3, "ai.isTarget(%target);")
{
   GameBase* target = findGameBase(argv[2]);
   // Without the null test, an unknown name on a turret with no target would compare null with
   // null and answer true.
   return target && target == object->getTarget();
}

ConsoleMethod(AITurret, hasTarget, bool, 2, 2, "ai.hasTarget();")
{
   return object->getTarget() != nullptr;
}

// Goes through clearAim, so a stored aim location is forgotten along with the target and the
// turret falls back to its plain move.
ConsoleMethod(AITurret, clearTarget, void, 2, 2, "ai.clearTarget();")
{
   object->clearAim();
}

ConsoleMethod(AITurret, pickTarget, bool, 2, 2, "ai.pickTarget();")
{
   return object->pickTarget(AITurret::PickRule::Nearest);
}

ConsoleMethod(AITurret, pickFarthestTarget, bool, 2, 2, "ai.pickTarget();")
{
   return object->pickTarget(AITurret::PickRule::Farthest);
}

ConsoleMethod(AITurret, pickDyingTarget, bool, 2, 2, "ai.pickTarget();")
{
   return object->pickTarget(AITurret::PickRule::Dying);
}

ConsoleMethod(AITurret, pickHealthyTarget, bool, 2, 2, "ai.pickTarget();")
{
   return object->pickTarget(AITurret::PickRule::Healthy);
}

ConsoleMethod(AITurret, pickMassTarget, bool, 2, 2, "ai.pickTarget();")
{
   VARNOK_UNUSED(object);
   return false;
}

ConsoleMethod(AITurret, resetAITurretOptions, void, 2, 2, "turret.resetAITurretOptions();")
{
   object->resetAITurretOptions();
}

ConsoleMethod(AITurret, setAITurretOptions, void, 8, 8,
              "turret.setAITurretOptions(missRadius, projectileInheritVelocity, projectileVelocity, "
              "projectileGravityMod, projectileBallistic, imageSeeks);")
{
   object->setAITurretOptions(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), dAtof(argv[5]), scriptBool(argv[6]),
                              scriptBool(argv[7]));
}

ConsoleMethod(AITurret, setTrigger, void, 3, 3, "turret.setTrigger(trigger);")
{
   // A name that finds no trigger leaves the current one in place, so this method cannot detach a
   // trigger.
   if (Trigger* trigger = dynamic_cast<Trigger*>(Sim::findObject(argv[2])))
      object->setTrigger(trigger);
}

ConsoleMethod(AITurret, getTrigger, S32, 2, 2, "turret.getTrigger();")
{
   // No trigger reads as 0 here, whereas the target getters answer -1 for none.
   return object->getTrigger() ? S32(object->getTrigger()->getId()) : 0;
}

ConsoleMethod(AITurret, delete, void, 2, 2, "[AITurret].delete()")
{
   // The list is emptied while the turret still exists, so the "onLeaveTrigger" callbacks have a
   // live turret to refer to.
   object->emptyList();
   object->deleteObject();
}
