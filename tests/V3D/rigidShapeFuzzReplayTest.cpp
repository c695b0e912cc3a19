// The rigid shape's fuzz findings and saved corpora, replayed through their targets.
#include "../../fuzz/rigidShapeTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(RigidShapeFuzzReplay, Datablocks)
{
   fuzzReplay::replay("rigidshapedata", fuzzRigidShapeDataTarget, 3);
}

TEST(RigidShapeFuzzReplay, GhostUpdates)
{
   fuzzReplay::replay("rigidshapeupdate", fuzzRigidShapeUpdateTarget, 3);
}

TEST(RigidShapeFuzzReplay, ControlData)
{
   fuzzReplay::replay("rigidshapecontrol", fuzzRigidShapeControlTarget, 2);
}
