// FPSTracker: the frame-rate statistics ("fps::" variables), updated once per time tick by the main loop.
// Not built yet: the update does nothing.
#pragma once

struct FPSTracker
{
   /// Counts one more frame.
   void update();
};

extern FPSTracker gFPS;
