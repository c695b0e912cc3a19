// The environment of the game script tests: the game layer started as the engine starts it (material
// manager, scene graphs, path managers, move variables, field of view, type masks) and shut down after.
#include "scriptEnvironment.h"

#include "V3D/gameFunctions.h"

void ScriptEnvironment::setUp()
{
   GameStartup::startup();
}

void ScriptEnvironment::tearDown()
{
   GameStartup::shutdown();
}
