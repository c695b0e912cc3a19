// Test entry point: brings up the engine's process-wide services once, the way the main loop does, and
// takes them down after every test has run.
#include "support/testEnvironment.h"

#include <gtest/gtest.h>

#include <stdlib.h>

int main(int argc, char** argv)
{
   // OpenAL finds no device unless a test configures one itself: no test depends on the machine's sound
   // hardware, and none prints the sound libraries' complaints about a missing card.
   setenv("ALSOFT_DRIVERS", "none", 0);
   ::testing::InitGoogleTest(&argc, argv);
   ::testing::AddGlobalTestEnvironment(new SkelmoreTestEnvironment);
   return RUN_ALL_TESTS();
}
