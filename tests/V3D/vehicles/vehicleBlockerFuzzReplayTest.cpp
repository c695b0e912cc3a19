// The vehicle blocker's fuzz findings and saved corpus, replayed through its target.
#include "../../../fuzz/vehicleBlockerTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(VehicleBlockerFuzzReplay, GhostUpdates)
{
   fuzzReplay::replay("vehicleblockerupdate", fuzzVehicleBlockerUpdateTarget, 3);
}
