// The vehicle datablocks' and the wheeled car's fuzz findings and saved corpora, replayed through their
// targets.
#include "../../../fuzz/wheeledVehicleTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(VehicleFuzzReplay, Datablocks)
{
   fuzzReplay::replay("vehicledata", fuzzVehicleDataTarget, 3);
   fuzzReplay::replay("wheeledvehicledata", fuzzWheeledVehicleDataTarget, 2);
   fuzzReplay::replay("wheeledvehicletire", fuzzWheeledVehicleTireTarget, 2);
   fuzzReplay::replay("wheeledvehiclespring", fuzzWheeledVehicleSpringTarget, 2);
}

TEST(VehicleFuzzReplay, WheeledGhostUpdatesAndControlData)
{
   fuzzReplay::replay("wheeledvehicleupdate", fuzzWheeledVehicleUpdateTarget, 2);
   fuzzReplay::replay("wheeledvehiclecontrol", fuzzWheeledVehicleControlTarget, 2);
}
