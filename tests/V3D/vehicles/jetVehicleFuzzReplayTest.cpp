// The flying and hover vehicles' fuzz findings and saved corpora, replayed through their targets.
#include "../../../fuzz/jetVehicleTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

// Each test passes fuzzReplay::replay a corpus name, its matching target and a number, first for
// the flying vehicle and then for the hover vehicle; that number is 2 for the control data and 3
// for the others.
TEST(JetVehicleFuzzReplay, Datablocks)
{
   fuzzReplay::replay("flyingvehicledata", fuzzFlyingVehicleDataTarget, 3);
   fuzzReplay::replay("hovervehicledata", fuzzHoverVehicleDataTarget, 3);
}

TEST(JetVehicleFuzzReplay, GhostUpdates)
{
   fuzzReplay::replay("flyingvehicleupdate", fuzzFlyingVehicleUpdateTarget, 3);
   fuzzReplay::replay("hovervehicleupdate", fuzzHoverVehicleUpdateTarget, 3);
}

TEST(JetVehicleFuzzReplay, ControlData)
{
   fuzzReplay::replay("flyingvehiclecontrol", fuzzFlyingVehicleControlTarget, 2);
   fuzzReplay::replay("hovervehiclecontrol", fuzzHoverVehicleControlTarget, 2);
}
