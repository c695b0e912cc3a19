// The global console functions of the object model: lookup, unique names and spawning, the event queue
// (schedule, cancel and the queries), and the datablock functions.
#include "console/consoleInternal.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"

#include <cmath>
#include <cstdlib>

namespace
{
   // Undoes the signed conversion made by schedule: number 3000000000 reaches the script as
   // -1294967296 and converts back to the same U32. Text that is not a number gives 0, which no
   // event has.
   U32 sequenceFromText(const char* text)
   {
      return U32(dAtoi(text));
   }
}

ConsoleFunctionGroupBegin(SimFunctions, "Functions relating to Sim.");

ConsoleFunction(nameToID, S32, 2, 2, "nameToID(object)")
{
   SimObject* object = Sim::findObject(argv[1]);
   return object ? S32(object->getId()) : -1;
}

ConsoleFunction(isObject, bool, 2, 2, "isObject(object)")
{
   // Empty text and "0" stand for no object and are answered without a lookup.
   if (!argv[1][0] || dStrcmp(argv[1], "0") == 0)
      return false;
   return Sim::findObject(argv[1]) != nullptr;
}

ConsoleFunction(spawnObject, S32, 3, 6, "spawnObject(class [, dataBlock, name, properties, script])")
{
   // argc counts the function's own name, so the first script argument is argv[1]; arguments left
   // out are passed on as empty strings.
   const String spawnClass(argv[1]);
   const String spawnDataBlock(argc > 2 ? argv[2] : "");
   const String spawnName(argc > 3 ? argv[3] : "");
   const String spawnProperties(argc > 4 ? argv[4] : "");
   const String spawnScript(argc > 5 ? argv[5] : "");
   SimObject* spawned = Sim::spawnObject(spawnClass, spawnDataBlock, spawnName, spawnProperties, spawnScript);
   return spawned ? S32(spawned->getId()) : -1;
}

ConsoleFunction(cancel, void, 2, 2, "cancel(eventId)")
{
   Sim::cancelEvent(sequenceFromText(argv[1]));
}

ConsoleFunction(isEventPending, bool, 2, 2, "isEventPending(%scheduleId);")
{
   return Sim::isEventPending(sequenceFromText(argv[1]));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2,
                "getEventTimeLeft(scheduleId) Get the time left in ms until this event will trigger.")
{
   // A result of 0 can mean either due now or not queued; isEventPending tells the two apart.
   return Sim::getEventTimeLeft(sequenceFromText(argv[1]));
}

ConsoleFunction(getScheduleDuration, S32, 2, 2, "getScheduleDuration(%scheduleId);")
{
   return Sim::getScheduleDuration(sequenceFromText(argv[1]));
}

ConsoleFunction(getTimeSinceStart, S32, 2, 2, "getTimeSinceStart(%scheduleId);")
{
   return Sim::getTimeSinceStart(sequenceFromText(argv[1]));
}

ConsoleFunction(schedule, S32, 4, 0, "schedule(time, refobject|0, command, <arg1...argN>)")
{
   // Read as a float, then truncated toward zero (out-of-range values are clamped).
   const double seconds = double(F32(std::strtod(argv[1], nullptr)));
   // Stays 0 when the text parses as NaN. The clamps come before the cast because converting an
   // out-of-range double to an integer is undefined. The number is added to the simulation time
   // unscaled: "1.9" gives 1 and "3e9" gives 2147483647.
   S32 delay = 0;
   if (!std::isnan(seconds))
      delay = seconds >= 2147483647.0 ? S32_MAX : seconds <= -2147483648.0 ? S32_MIN : S32(seconds);

   SimObject* refObject = Sim::findObject(argv[2]);
   if (!refObject)
   {
      // Only text starting with 0 selects the root group as target; any other name that finds no
      // object schedules nothing and returns 0, never a valid event number.
      if (argv[2][0] != '0')
         return 0;
      refObject = Sim::getRootGroup();
   }

   // Drops the function name, time and object: schedule(100, 0, foo, 1) has argc 5 and hands the
   // event the two texts foo and 1. With onObject false the command runs as a function, and
   // refObject serves as the event's target, so cancelling that object's events cancels this one
   // too.
   SimConsoleEvent* event = new SimConsoleEvent(argc - 3, argv + 3, false);
   return S32(Sim::postEvent(refObject, event, Sim::getCurrentTime() + U32(delay)));
}

ConsoleFunction(getUniqueName, const char*, 2, 2,
                "( String baseName )\nReturns a unique unused SimObject name based on a given base name.")
{
   const String name = Sim::getUniqueName(argv[1]);
   // The local String dies on return, so its text is copied into a console return buffer first.
   return name.isEmpty() ? "" : Con::getReturnBuffer(name.utf8());
}

ConsoleFunctionGroupEnd(SimFunctions);

ConsoleFunction(preloadClientDataBlocks, void, 1, 1,
                "Preload all datablocks in client mode.  (Server parameter is set to false).  This will take some "
                "time to complete.")
{
   SimDataBlockGroup* group = Sim::getDataBlockGroup();
   if (!group)
      return;
   // Walks from the last index to 0; the test happens before the decrement, so the unsigned index
   // does not wrap inside the loop, and an empty group is skipped.
   for (U32 i = group->size(); i-- > 0;)
   {
      // The group may have shrunk during a preload, so the index is checked against the current
      // size each time.
      if (i >= group->size())
         continue;
      SimDataBlock* block = dynamic_cast<SimDataBlock*>(group->at(i));
      if (!block)
         continue;
      String error;
      // A failed preload is logged and the loop goes on with the remaining blocks.
      if (!block->preload(false, error))
         Con::errorf("Failed to preload client datablock, %s: %s", block->getName() ? block->getName() : "",
                     error.utf8());
   }
}

ConsoleFunction(deleteDataBlocks, void, 1, 1,
                "Delete all the datablocks we've downloaded. This is usually done in preparation of downloading a new "
                "set of datablocks,  such as occurs on a mission change, but it's also good post-mission cleanup.")
{
   if (SimDataBlockGroup* group = Sim::getDataBlockGroup())
      group->deleteAllObjects();
   // Runs even when there is no group, and otherwise only after the blocks have been deleted.
   SimDataBlock::resetCounters();
}
