// The saved inputs of the decal road's fuzz targets, replayed.
#include "../../fuzz/decalRoadTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, DecalRoadUpdates)
{
   fuzzReplay::replay("decalroad", fuzzDecalRoadTarget, 3);
}

TEST(FuzzReplay, DecalRoadNodeText)
{
   fuzzReplay::replay("decalroadnode", fuzzDecalRoadNodeTarget, 2);
}
