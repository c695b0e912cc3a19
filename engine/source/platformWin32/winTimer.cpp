// The stopwatch on the monotonic clock's nanoseconds (the host's performance counter).
#include "platformWin32/winTimer.h"

#include "platform/platformTime.h"

#include <cmath>
#include <ctime>

namespace
{
   // Measures elapsed milliseconds from a replaceable set of clock functions, using a nanosecond
   // counter or, failing that, a millisecond tick count. Each reading is remembered, and reset
   // makes the last reading the new start, so time spent between the two calls falls into the next
   // interval.
   bool hostFrequency(S64* frequency)
   {
      timespec resolution;
      if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
         return false;
      *frequency = 1000000000;
      return true;
   }

   bool hostCounter(S64* counter)
   {
      timespec now;
      if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
         return false;
      *counter = S64(now.tv_sec) * 1000000000 + now.tv_nsec;
      return true;
   }

   U32 hostTickCount()
   {
      return Platform::getRealMilliseconds();
   }

   const Win32Timer::Clock sHostClock = {hostFrequency, hostCounter, hostTickCount};
}

const Win32Timer::Clock& Win32Timer::hostClock()
{
   return sHostClock;
}

PlatformTimer* PlatformTimer::create()
{
   return new Win32Timer;
}

Win32Timer::Win32Timer(const Clock& clock) : mClock(clock)
{
   // The choice is made once; a missing, zero or unreadable counter selects the tick count for the
   // timer's whole life.
   mUsingCounter = mClock.queryFrequency(&mFrequency) && mFrequency > 0 && mClock.queryCounter(&mCounterStart);
   mCounterNext = mCounterStart;
   if (!mUsingCounter)
   {
      mTickStart = mClock.tickCount();
      mTickNext = mTickStart;
   }
}

U32 Win32Timer::getElapsedMs()
{
   if (!mUsingCounter)
   {
      mTickNext = mClock.tickCount();
      return mTickNext - mTickStart; // unsigned, so a wrap of the tick count is harmless
   }
   mClock.queryCounter(&mCounterNext);
   const F64 ms = F64(mCounterNext - mCounterStart) * 1000.0 / F64(mFrequency) + mRemainderStart;
   const F64 whole = std::floor(F64(F32(ms)));
   // Clamped first, because converting an out-of-range double to U32 is undefined.
   const U32 result = whole <= 0.0 ? 0 : whole >= F64(U32_MAX) ? U32_MAX : U32(whole);
   // The fraction not reported is carried over by reset: 16.7 ms returns 16, and 0.7 is added to
   // the next interval, so repeated resets do not lose time.
   mRemainderNext = ms - F64(result);
   return result;
}

void Win32Timer::reset()
{
   mTickStart = mTickNext;
   mCounterStart = mCounterNext;
   mRemainderStart = mRemainderNext;
}
