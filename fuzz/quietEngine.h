// Start-up shared by the fuzz drivers: the console and the frame allocator, with standard output (where
// the console prints every refused input) sent to /dev/null and the console's log buffer off, since keeping
// those lines would only fill memory.
#pragma once

#include "console/console.h"
#include "gfx/frameAllocator.h"

#include <cstdio>

inline void startQuietEngine()
{
   if (!std::freopen("/dev/null", "w", stdout))
      return;
   FrameAllocator::init();
   Con::init(); // registers the script parser too
   Con::setBoolVariable("Con::logBufferEnabled", false);
}
