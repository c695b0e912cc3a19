// Every saved input of the interior fuzz targets, replayed through the same entry functions.
#include "../../fuzz/interiorTarget.h"
#include "../../fuzz/interiorUpdateTarget.h"
#include "../../fuzz/pathedInteriorTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(InteriorFuzzReplay, InteriorFiles)
{
   fuzzReplay::replay("interior", fuzzInteriorTarget, 5);
}

TEST(InteriorFuzzReplay, InstanceUpdates)
{
   fuzzReplay::replay("interiorupdate", fuzzInteriorUpdateTarget, 5);
}

TEST(InteriorFuzzReplay, MovingInteriorUpdates)
{
   fuzzReplay::replay("pathedinterior", fuzzPathedInteriorTarget, 5);
}

TEST(InteriorFuzzReplay, MovingInteriorDatablocks)
{
   fuzzReplay::replay("pathedinteriordata", fuzzPathedInteriorDataTarget, 5);
}
