// The saved inputs of the environment objects' fuzz targets, replayed.
#include "../../fuzz/environmentTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, SkyUpdates)
{
   fuzzReplay::replay("sky", fuzzSkyTarget, 4);
}

TEST(FuzzReplay, SkyBoxUpdates)
{
   fuzzReplay::replay("skybox", fuzzSkyBoxTarget, 3);
}

TEST(FuzzReplay, BasicCloudsUpdates)
{
   fuzzReplay::replay("basicclouds", fuzzBasicCloudsTarget, 2);
}

TEST(FuzzReplay, CloudLayerUpdates)
{
   fuzzReplay::replay("cloudlayer", fuzzCloudLayerTarget, 2);
}
