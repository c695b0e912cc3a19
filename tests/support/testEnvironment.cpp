// Start-up and shutdown of the engine services that tests rely on, in the main loop's order.
#include "support/testEnvironment.h"

#include "gfx/frameAllocator.h"

void SkelmoreTestEnvironment::SetUp()
{
   FrameAllocator::init();
}

void SkelmoreTestEnvironment::TearDown()
{
   FrameAllocator::destroy();
}
