// Test entry point: brings up the engine's process-wide services once, the way the main loop does, and
// takes them down after every test has run.
#include "support/testEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
   ::testing::InitGoogleTest(&argc, argv);
   ::testing::AddGlobalTestEnvironment(new SkelmoreTestEnvironment);
   return RUN_ALL_TESTS();
}
