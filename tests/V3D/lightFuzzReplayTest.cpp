// The saved inputs of the fuzz targets of the lights' updates and datablocks, replayed through the entry
// functions they drive.
#include "../../fuzz/lightTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(LightFuzzReplay, LightUpdates)
{
   fuzzReplay::replay("lightupdate", fuzzLightUpdateTarget, 5);
}

TEST(LightFuzzReplay, LightDataBlocks)
{
   fuzzReplay::replay("lightdatablock", fuzzLightDataBlockTarget, 5);
}
