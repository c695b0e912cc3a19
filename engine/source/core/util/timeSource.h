// Time sources: a clock on top of a millisecond timer that can be started, paused, resumed, stopped and
// positioned. Sound voices without an output of their own keep time with one over the virtual clock.
#pragma once

#include "core/stream/tStream.h"
#include "platform/platformTime.h"

/// The engine's virtual millisecond clock as a timer.
struct VirtualMSTimer
{
   U32 getTick() const { return Platform::getVirtualMilliseconds(); }
};

/// A start mark and a pause mark over Timer's ticks, each unset while all bits are set. Stopped: no start
/// mark. Running: a start mark only. Paused: both. A stopped clock that is given a position stays stopped
/// and reports that position; the next start runs on from it.
template <class Timer, class Tick>
class GenericTimeSource : public IPositionable<Tick>, public IProcess, public IResettable
{
public:
   static constexpr Tick UNSET = Tick(~Tick(0));

   bool isStarted() const { return mStartTime != UNSET; }
   bool isPaused() const { return mPauseTime != UNSET; }

   Tick getPosition() override
   {
      if (!isStarted())
         return mStoppedPosition;
      if (isPaused())
         return Tick(mPauseTime - mStartTime);
      return Tick(mTimer.getTick() - mStartTime);
   }

   /// Running or paused, the clock reads position from now on (a pause mark moves along). Stopped, it
   /// starts running from that position.
   void setPosition(Tick position) override
   {
      if (!isStarted())
      {
         mStoppedPosition = position;
         return;
      }
      const Tick newStart = Tick(mTimer.getTick() - position);
      if (isPaused())
         mPauseTime = Tick(mPauseTime + (newStart - mStartTime));
      mStartTime = newStart;
   }

   void start() override
   {
      const Tick now = mTimer.getTick();
      if (!isStarted())
      {
         mStartTime = Tick(now - mStoppedPosition);
         mPauseTime = UNSET;
         mStoppedPosition = 0;
      }
      else if (isPaused())
      {
         mStartTime = Tick(mStartTime + (now - mPauseTime));
         mPauseTime = UNSET;
      }
   }

   /// Also on a stopped clock, which then reports paused (and resumes from its position).
   void pause() override
   {
      if (isPaused())
         return;
      const Tick now = mTimer.getTick();
      if (!isStarted())
      {
         mStartTime = Tick(now - mStoppedPosition);
         mStoppedPosition = 0;
      }
      mPauseTime = now;
   }

   void stop() override { reset(); }
   void reset() override
   {
      mStartTime = UNSET;
      mPauseTime = UNSET;
      mStoppedPosition = 0;
   }

private:
   Timer mTimer;
   Tick mStartTime = UNSET;
   Tick mPauseTime = UNSET;
   Tick mStoppedPosition = 0;
};
