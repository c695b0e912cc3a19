// FPSTracker: measures the real and the simulated frame time once per frame, smooths them and publishes
// the frame rates as the console variables fps::real, fps::realMin, fps::realMax and fps::virtual.
//
// Frame times are seconds. The clocks are kept as millisecond counts and only their differences become
// seconds: a 32-bit float of a tick count since boot would lose a frame's length after a day of uptime.
// Main thread only.
#pragma once

#include "platform/types.h"

struct FPSTracker
{
   U32 realLastMs = 0;
   F32 fpsReal = 0.0f;    ///< smoothed real frame time
   F32 fpsRealMin = 0.0f; ///< longest smoothed real frame time (the lowest rate)
   F32 fpsRealMax = 0.0f; ///< shortest smoothed real frame time (the highest rate)
   U32 virtualLastMs = 0;
   F32 fpsVirtual = 0.0f; ///< smoothed simulated frame time
   F32 fpsFrames = 0.0f;
   U32 nextRefreshMs = 0; ///< the refresh mark
   F32 updateInterval = 0.25f;

   /// A tracker is reset when it is made (the main loop's at start-up).
   FPSTracker() { reset(); }

   /// Starts measuring afresh from the current real time.
   void reset();
   void reset(U32 realMilliseconds);
   /// One frame, read from the system tick count and the simulation clock.
   void update();
   /// One frame at the given real and simulated times (milliseconds).
   void update(U32 realMilliseconds, U32 virtualMilliseconds);
};

/// The main loop's tracker.
extern FPSTracker gFPS;
