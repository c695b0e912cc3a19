// The cameras' fuzz findings and saved corpora, replayed through their targets.
#include "../../fuzz/cameraTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(CameraFuzzReplay, FreeCameraGhostUpdates)
{
   fuzzReplay::replay("cameraupdate", fuzzCameraUpdateTarget, 3);
}

TEST(CameraFuzzReplay, FreeCameraControlData)
{
   fuzzReplay::replay("cameracontrol", fuzzCameraControlTarget, 3);
}

TEST(CameraFuzzReplay, PathCameraGhostUpdates)
{
   fuzzReplay::replay("pathcameraupdate", fuzzPathCameraUpdateTarget, 3);
}
