// The saved inputs of the fuzz targets of the updates of a level's volumes, settings and markers, replayed
// through the entry functions they drive.
#include "../../fuzz/levelObjectTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(LevelObjectFuzzReplay, TriggerUpdates)
{
   fuzzReplay::replay("triggerupdate", fuzzTriggerUpdateTarget, 7);
}

TEST(LevelObjectFuzzReplay, PhysicalZoneUpdates)
{
   fuzzReplay::replay("physicalzoneupdate", fuzzPhysicalZoneUpdateTarget, 6);
}

TEST(LevelObjectFuzzReplay, LevelInfoUpdates)
{
   fuzzReplay::replay("levelinfoupdate", fuzzLevelInfoUpdateTarget, 4);
}

TEST(LevelObjectFuzzReplay, MissionAreaUpdates)
{
   fuzzReplay::replay("missionareaupdate", fuzzMissionAreaUpdateTarget, 3);
}

TEST(LevelObjectFuzzReplay, ZoneUpdates)
{
   fuzzReplay::replay("zoneupdate", fuzzZoneUpdateTarget, 3);
}

TEST(LevelObjectFuzzReplay, PortalUpdates)
{
   fuzzReplay::replay("portalupdate", fuzzPortalUpdateTarget, 3);
}

TEST(LevelObjectFuzzReplay, WayPointUpdates)
{
   fuzzReplay::replay("waypointupdate", fuzzWayPointUpdateTarget, 3);
}

TEST(LevelObjectFuzzReplay, SpawnSphereUpdates)
{
   fuzzReplay::replay("spawnsphereupdate", fuzzSpawnSphereUpdateTarget, 3);
}

TEST(LevelObjectFuzzReplay, CameraBookmarkUpdates)
{
   fuzzReplay::replay("camerabookmarkupdate", fuzzCameraBookmarkUpdateTarget, 3);
}
