// The terrain fuzz targets' saved inputs, replayed through the same entry functions the fuzzer drives.
#include "../../fuzz/terrainFileTarget.h"
#include "../../fuzz/terrainUpdateTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(TerrainFuzzReplay, TerrainFilesOfEveryVersion)
{
   fuzzReplay::replay("terrainfile", fuzzTerrainFileTarget, 10);
}

TEST(TerrainFuzzReplay, NetworkUpdatesOfABlock)
{
   fuzzReplay::replay("terrainupdate", fuzzTerrainUpdateTarget, 5);
}
