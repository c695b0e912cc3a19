// Every saved input of the interior fuzz target, replayed through the same entry function.
#include "../../fuzz/interiorTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(InteriorFuzzReplay, InteriorFiles)
{
   fuzzReplay::replay("interior", fuzzInteriorTarget, 5);
}
