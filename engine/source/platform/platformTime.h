// The real clock and sleeping.
#pragma once

#include "platform/types.h"

namespace Platform
{
   /// Milliseconds of a monotonic clock (the system tick count); wraps at 2^32.
   U32 getRealMilliseconds();
   /// Suspends the calling thread.
   void sleep(U32 ms);
}
