// The physics shape update fuzz target's saved inputs, replayed through the entry function the fuzzer
// drives.
#include "../../fuzz/physShapeUpdateTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(PhysShapeUpdateFuzzReplay, NetworkUpdatesOfAShape)
{
   fuzzReplay::replay("physshapeupdate", fuzzPhysShapeUpdateTarget, 5);
}
