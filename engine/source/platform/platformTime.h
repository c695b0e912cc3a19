// The real clock and sleeping.
#pragma once

#include "platform/types.h"

namespace Platform
{
   /// Milliseconds of a monotonic clock (the system tick count); wraps at 2^32.
   U32 getRealMilliseconds();
   /// The same clock in full, for times that must stay in order however long the process runs.
   U64 getRealMilliseconds64();
   /// Suspends the calling thread.
   void sleep(U32 ms);
   /// The calendar clock: seconds since 1970 (UTC), truncated to 32 bits.
   U32 getTime();
   /// The same clock in full.
   S64 getCalendarSeconds();

   /// The engine's own millisecond clock: 0 at load, advanced only by the main loop's time step (wraps
   /// after 2^32 ms). Everything that simulates, draws, plays or sends reads this one.
   U32 getVirtualMilliseconds();
   void advanceTime(U32 delta);
}

namespace Platform
{
   /// A local calendar time as the system clock gives it.
   struct LocalTime
   {
      U8 sec;      ///< 0-59 (60 in a leap second)
      U8 min;      ///< 0-59
      U8 hour;     ///< 0-23
      U8 month;    ///< 0-11
      U8 monthday; ///< 1-31
      U8 weekday;  ///< 0-6, Sunday first
      U16 year;    ///< years since 1900
      U16 yearday; ///< 0-365
      bool isdst;  ///< daylight saving time is in effect
   };

   /// Fills the record with the current local time.
   void getLocalTime(LocalTime& localTime);
}
