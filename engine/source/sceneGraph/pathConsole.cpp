// The scripts' path functions: emptying the path managers between missions and compiling every path of a
// freshly loaded mission.
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "sceneGraph/pathManager.h"
#include "sceneGraph/simPath.h"

ConsoleFunction(clearServerPaths, void, 1, 1, "()")
{
   if (gServerPathManager)
      gServerPathManager->clearPaths();
}

ConsoleFunction(clearClientPaths, void, 1, 1, "()")
{
   if (gClientPathManager)
      gClientPathManager->clearPaths();
}

ConsoleFunction(pathOnMissionLoadDone, void, 1, 1, "()")
{
   SimGroup* mission = dynamic_cast<SimGroup*>(Sim::findObject("MissionGroup"));
   if (!mission)
      return;
   // Every group inside the mission, breadth first, before any path compiles: compiling reorders members.
   Vector<SimGroup*> groups;
   groups.push_back(mission);
   for (U32 next = 0; next < groups.size(); ++next)
      for (SimObject* member : *groups[next])
         if (SimGroup* group = dynamic_cast<SimGroup*>(member))
            groups.push_back(group);
   for (SimGroup* group : groups)
      if (SimPath::Path* path = dynamic_cast<SimPath::Path*>(group))
         path->updatePath();
}
