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

/// A start mark and a pause mark over Timer's ticks. Stopped: no start mark. Running: a start mark only.
/// Paused: both. A stopped clock that is given a position stays stopped and reports that position; the
/// next start runs on from it. The marks are kept with flags of their own: any tick value, all bits set
/// included, can be a mark.
template <class Timer, class Tick>
class GenericTimeSource : public IPositionable<Tick>, public IProcess, public IResettable
{
public:
   bool isStarted() const { return mStarted; }
   bool isPaused() const { return mPaused; }

   Tick getPosition() override
   {
      if (!mStarted)
         return mStoppedPosition;
      if (mPaused)
         return Tick(mPauseTime - mStartTime);
      return Tick(mTimer.getTick() - mStartTime);
   }

   /// Running or paused, the clock reads position from now on (a pause mark moves along). Stopped, it
   /// starts running from that position.
   void setPosition(Tick position) override
   {
      if (!mStarted)
      {
         mStoppedPosition = position;
         return;
      }
      const Tick newStart = Tick(mTimer.getTick() - position);
      if (mPaused)
         mPauseTime = Tick(mPauseTime + (newStart - mStartTime));
      mStartTime = newStart;
   }

   void start() override
   {
      const Tick now = mTimer.getTick();
      if (!mStarted)
      {
         mStartTime = Tick(now - mStoppedPosition);
         mStarted = true;
         mPaused = false;
         mStoppedPosition = 0;
      }
      else if (mPaused)
      {
         mStartTime = Tick(mStartTime + (now - mPauseTime));
         mPaused = false;
      }
   }

   /// Also on a stopped clock, which then reports paused (and resumes from its position).
   void pause() override
   {
      if (mPaused)
         return;
      const Tick now = mTimer.getTick();
      if (!mStarted)
      {
         mStartTime = Tick(now - mStoppedPosition);
         mStarted = true;
         mStoppedPosition = 0;
      }
      mPauseTime = now;
      mPaused = true;
   }

   void stop() override { reset(); }
   void reset() override
   {
      mStarted = false;
      mPaused = false;
      mStartTime = 0;
      mPauseTime = 0;
      mStoppedPosition = 0;
   }

private:
   Timer mTimer;
   bool mStarted = false;
   bool mPaused = false;
   Tick mStartTime = 0;
   Tick mPauseTime = 0;
   Tick mStoppedPosition = 0;
};
