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
   // Mesa keeps compiled shaders in a cache under the home directory, written by a thread of its own; a test
   // writes nothing outside its temporary directory, and LeakSanitizer's exit-time scan could crash on that
   // thread mid-write.
   setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
   ::testing::InitGoogleTest(&argc, argv);
   ::testing::AddGlobalTestEnvironment(new SkelmoreTestEnvironment);
   return RUN_ALL_TESTS();
}
