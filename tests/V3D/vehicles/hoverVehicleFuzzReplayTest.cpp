// The hover vehicle's fuzz findings and saved corpora, replayed through their targets.
#include "../../../fuzz/hoverVehicleTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(HoverVehicleFuzzReplay, Datablocks)
{
   fuzzReplay::replay("hovervehicledata", fuzzHoverVehicleDataTarget, 3);
}

TEST(HoverVehicleFuzzReplay, GhostUpdates)
{
   fuzzReplay::replay("hovervehicleupdate", fuzzHoverVehicleUpdateTarget, 3);
}

TEST(HoverVehicleFuzzReplay, ControlData)
{
   fuzzReplay::replay("hovervehiclecontrol", fuzzHoverVehicleControlTarget, 2);
}
