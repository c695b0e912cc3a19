// The saved inputs of the path readers' fuzz target, replayed.
#include "../../fuzz/pathManagerTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, PathEventsAndDemoBlocks)
{
   fuzzReplay::replay("pathmanager", fuzzPathManagerTarget, 6);
}
