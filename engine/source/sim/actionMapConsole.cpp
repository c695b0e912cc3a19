// The script interface of action maps.
#include "sim/actionMap.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"

// Exposes ActionMap to script by handing the arguments from argv[2] on to the C++ methods. The
// binding methods return nothing to script, so a bind that fails shows only as a console line.
// push and pop change which maps are in ActiveActionMapSet, the set the dispatch functions walk.
ConsoleMethod(ActionMap, bind, void, 5, 10, "actionMap.bind( device, action, [modifier spec, mod...], command )")
{
   object->processBind(argc - 2, argv + 2, nullptr);
}

ConsoleMethod(ActionMap, bindObj, void, 6, 11, "(device, action, [modifier spec, mod...], command, object)")
{
   // The object comes last, so argc - 3 hides it from processBind, which expects the function
   // there. With argc 6, processBind gets three arguments: device, action and function.
   SimObject* target = Sim::findObject(argv[argc - 1]);
   // Has to stop here, because a null object would make processBind create a plain function
   // binding.
   if (!target)
   {
      Con::errorf("ActionMap::bindObj - Cannot bind, the object '%s' does not exist.", argv[argc - 1]);
      return;
   }
   object->processBind(argc - 3, argv + 2, target);
}

ConsoleMethod(ActionMap, bindCmd, void, 6, 6, "actionMap.bindCmd( device, action, makeCmd, breakCmd )")
{
   object->processBindCmd(argv[2], argv[3], argv[4], argv[5]);
}

ConsoleMethod(ActionMap, unbind, void, 4, 4, "actionMap.unbind( device, action )")
{
   // The null object removes the key's bindings whatever object they name.
   object->processUnbind(argv[2], argv[3], nullptr);
}

ConsoleMethod(ActionMap, unbindObj, void, 5, 5, "(device, action, object)")
{
   object->processUnbind(argv[2], argv[3], Sim::findObject(argv[4]));
}

ConsoleMethod(ActionMap, save, void, 2, 4, "actionMap.save( [fileName], [append] )")
{
   const char* fileName = argc > 2 ? argv[2] : nullptr;
   // Accepts "true" in any case or a non-zero number; "false" and "yes" both read as 0 and do not
   // append.
   const bool append = argc > 3 && (dStricmp(argv[3], "true") == 0 || dAtoi(argv[3]) != 0);
   object->dumpActionMap(fileName, append);
}

ConsoleMethod(ActionMap, push, void, 2, 2, "actionMap.push()")
{
   Sim::getActiveActionMapSet()->pushObject(object);
}

ConsoleMethod(ActionMap, pop, void, 2, 2, "actionMap.pop()")
{
   // Breaks already pending are not in the map, so keys held now still get their release.
   Sim::getActiveActionMapSet()->removeObject(object);
}

ConsoleMethod(ActionMap, getBinding, const char*, 3, 3, "actionMap.getBinding( command )")
{
   // The returned String is a temporary that dies with this statement, so its text goes through
   // the console's return buffer.
   return Con::getReturnBuffer(object->getBinding(argv[2]).utf8());
}

ConsoleMethod(ActionMap, getCommand, const char*, 4, 4, "actionMap.getCommand( device, action )")
{
   return Con::getReturnBuffer(object->getCommand(argv[2], argv[3]).utf8());
}

ConsoleMethod(ActionMap, isInverted, bool, 4, 4, "actionMap.isInverted( device, action )")
{
   return object->isInverted(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, getScale, F32, 4, 4, "actionMap.getScale( device, action )")
{
   return object->getScale(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, getDeadZone, const char*, 4, 4, "actionMap.getDeadZone( device, action )")
{
   return Con::getReturnBuffer(object->getDeadZone(argv[2], argv[3]).utf8());
}

ConsoleFunction(getCurrentActionMap, const char*, 1, 1, "getCurrentActionMap()")
{
   SimSet* active = Sim::getActiveActionMapSet();
   SimObject* last = active ? active->last() : nullptr;
   // Gives the id of the map that dispatchToMapStack would ask first, or "" when there is none.
   return last ? last->getIdString() : "";
}
