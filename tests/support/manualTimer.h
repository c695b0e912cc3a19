// A stopwatch for tests: it moves only when the test (or a test object) advances it.
#pragma once

#include "platform/platformTimer.h"

namespace testsupport
{
   class ManualTimer : public PlatformTimer
   {
   public:
      U32 getElapsedMs() override { return elapsed; }
      void reset() override { elapsed = 0; }
      void advance(U32 ms) { elapsed += ms; }

      U32 elapsed = 0;
   };
}
