// The saved inputs of the fuzz targets of triggers', physical zones', level infos' and mission areas' updates, replayed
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
