// The physics objects fuzz target's saved inputs, replayed through the entry function the fuzzer drives.
#include "../../fuzz/physicsObjectTarget.h"
#include "physicsTestSupport.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(PhysicsObjectFuzzReplay, NetworkReadsOfPhysicsObjects)
{
   physicsTest::resetPhysics();
   fuzzReplay::replay("physicsobject", fuzzPhysicsObjectTarget, 17);
   physicsTest::resetPhysics();
}
