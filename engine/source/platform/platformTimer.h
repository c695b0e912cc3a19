// PlatformTimer: a millisecond stopwatch whose readings lose no fraction of a millisecond over time.
#pragma once

#include "platform/types.h"

class PlatformTimer
{
public:
   virtual ~PlatformTimer() = default;

   /// Whole milliseconds since creation or the last reset.
   virtual U32 getElapsedMs() = 0;
   /// Starts the next interval where the last reading ended: the interval that reading measured is
   /// consumed exactly and its fraction of a millisecond carries into the next one.
   virtual void reset() = 0;

   /// A new timer of the host's best clock; the caller owns it.
   static PlatformTimer* create();
};
