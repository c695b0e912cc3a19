// The ground plane update fuzz target's saved inputs, replayed through the entry function it drives.
#include "../../fuzz/groundPlaneUpdateTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(GroundPlaneFuzzReplay, NetworkUpdatesOfAPlane)
{
   fuzzReplay::replay("groundplaneupdate", fuzzGroundPlaneUpdateTarget, 6);
}
