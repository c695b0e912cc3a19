// The saved inputs of the recording start-block fuzz target, replayed.
#include "../../fuzz/demoStartBlockTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, DemoStartBlocks)
{
   fuzzReplay::replay("demostartblock", fuzzDemoStartBlockTarget, 4);
}
