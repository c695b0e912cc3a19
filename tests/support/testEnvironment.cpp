// Start-up and shutdown of the engine services that tests rely on, in the main loop's order.
#include "support/testEnvironment.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/frameAllocator.h"
#include "platform/platformCPU.h"
#include "ts/tsShapeInstance.h"

void SkelmoreTestEnvironment::SetUp()
{
   FrameAllocator::init();
   Con::init();
   // The shape settings are variables the scripts and the shape code share from start-up.
   TSShapeInstance::consoleInit();
   Platform::initProcessor();
   Sim::init();
}

void SkelmoreTestEnvironment::TearDown()
{
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
}
