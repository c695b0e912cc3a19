// The saved inputs of the water bodies' fuzz targets, replayed.
#include "../../fuzz/waterTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, WaterBlockUpdates)
{
   fuzzReplay::replay("waterblock", fuzzWaterBlockTarget, 2);
}

TEST(FuzzReplay, WaterPlaneUpdates)
{
   fuzzReplay::replay("waterplane", fuzzWaterPlaneTarget, 2);
}

TEST(FuzzReplay, RiverUpdates)
{
   fuzzReplay::replay("river", fuzzRiverTarget, 2);
}

TEST(FuzzReplay, RiverNodeText)
{
   fuzzReplay::replay("rivernode", fuzzRiverNodeTarget, 2);
}
