// The saved inputs of the move and game object fuzz target, replayed.
#include "../../fuzz/movesTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, MovesAndGameObjectUpdates)
{
   fuzzReplay::replay("moves", fuzzMovesTarget, 8);
}
