// The frame-rate tracker's per-tick update. Nothing is measured in this build.
#include "util/fpsTracker.h"

FPSTracker gFPS;

void FPSTracker::update()
{
}
