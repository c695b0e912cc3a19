// The saved inputs of the mesh road's fuzz targets, replayed.
#include "../../fuzz/meshRoadTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, MeshRoadUpdates)
{
   fuzzReplay::replay("meshroad", fuzzMeshRoadTarget, 4);
}

TEST(FuzzReplay, MeshRoadNodeText)
{
   fuzzReplay::replay("meshroadnode", fuzzMeshRoadNodeTarget, 2);
}
