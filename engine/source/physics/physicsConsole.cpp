// The physics layer's global console functions. Only physicsDraw acts: the others belong to a physics
// plug-in, which this system does not have, and answer that nothing is there.
#include "console/console.h"
#include "physics/physics.h"

ConsoleFunction(physicsDraw, void, 2, 2, "(bool isOn)")
{
   Physics::setDrawing(stringToBool(argv[1]));
}

ConsoleFunction(physicsPluginPresent, bool, 1, 1, "bool ret = physicsPluginPresent()")
{
   return false;
}

ConsoleFunction(physicsInit, bool, 1, 1, "physicsInit()")
{
   return false;
}

ConsoleFunction(physicsDestroy, bool, 1, 1, "physicsDestroy()")
{
   return false;
}

ConsoleFunction(physicsInitWorld, bool, 2, 2, "physicsInitWorld( String worldName )")
{
   return false;
}

ConsoleFunction(physicsDestroyWorld, void, 2, 2, "physicsDestroyWorld( String worldName )")
{
}

ConsoleFunction(physicsStartSimulation, void, 2, 2, "physicsStartSimulation( String worldName )")
{
}

ConsoleFunction(physicsStopSimulation, void, 2, 2, "physicsStopSimulation( String worldName )")
{
}

ConsoleFunction(physicsSimulationEnabled, bool, 1, 1, "physicsSimulationEnabled()")
{
   return false;
}

ConsoleFunction(physicsSetTimeScale, void, 2, 2, "physicsSetTimeScale( F32 scale )")
{
}

ConsoleFunction(physicsGetTimeScale, F32, 1, 1, "physicsGetTimeScale()")
{
   return 0.0f;
}

ConsoleFunction(physicsStoreState, void, 1, 1, "physicsStoreState()")
{
}

ConsoleFunction(physicsRestoreState, void, 1, 1, "physicsRestoreState()")
{
}
