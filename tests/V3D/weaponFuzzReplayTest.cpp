// The saved inputs of the weapon fuzz targets, replayed: image and projectile datablocks, projectile
// updates and manual image state events.
#include "../../fuzz/weaponsTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, ImageDatablocks)
{
   fuzzReplay::replay("imagedata", fuzzImageDataTarget, 1);
}

TEST(FuzzReplay, ProjectileDatablocks)
{
   fuzzReplay::replay("projectiledata", fuzzProjectileDataTarget, 2);
}

TEST(FuzzReplay, ProjectileUpdates)
{
   fuzzReplay::replay("projectileupdate", fuzzProjectileUpdateTarget, 2);
}

TEST(FuzzReplay, ManualImageStateEvents)
{
   fuzzReplay::replay("manualimageevent", fuzzManualImageEventTarget, 5);
}
