// Win32Timer: the stopwatch on the host's high-resolution counter, with the tick count as its fallback.
#pragma once

#include "platform/platformTime.h"
#include "platform/platformTimer.h"

class Win32Timer : public PlatformTimer
{
public:
   /// The clock a timer reads; the host's own unless a test gives another.
   struct Clock
   {
      /// Counter ticks per second; false when there is no counter.
      bool (*queryFrequency)(S64* frequency);
      /// The counter's value; false when it cannot be read.
      bool (*queryCounter)(S64* counter);
      /// The system tick count in milliseconds.
      U32 (*tickCount)();
   };
   static const Clock& hostClock();

   explicit Win32Timer(const Clock& clock = hostClock());

   U32 getElapsedMs() override;
   void reset() override;

   bool isUsingCounter() const { return mUsingCounter; }

private:
   const Clock& mClock;
   U32 mTickStart = 0;
   U32 mTickNext = 0;
   S64 mCounterStart = 0;
   S64 mCounterNext = 0;
   S64 mFrequency = 0;
   F64 mRemainderStart = 0.0;
   F64 mRemainderNext = 0.0;
   bool mUsingCounter = false;
};
