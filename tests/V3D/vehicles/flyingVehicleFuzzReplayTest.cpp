// The flying vehicle's fuzz findings and saved corpora, replayed through their targets.
#include "../../../fuzz/flyingVehicleTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FlyingVehicleFuzzReplay, Datablocks)
{
   fuzzReplay::replay("flyingvehicledata", fuzzFlyingVehicleDataTarget, 3);
}

TEST(FlyingVehicleFuzzReplay, GhostUpdates)
{
   fuzzReplay::replay("flyingvehicleupdate", fuzzFlyingVehicleUpdateTarget, 3);
}

TEST(FlyingVehicleFuzzReplay, ControlData)
{
   fuzzReplay::replay("flyingvehiclecontrol", fuzzFlyingVehicleControlTarget, 2);
}
