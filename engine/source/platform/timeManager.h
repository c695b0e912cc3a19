// TimeManager: paces the frames. Once per frame (from the process signal, order 0.75) it sleeps out the
// rest of the frame interval, then fires its time event with the real milliseconds elapsed since the last
// one; the main loop's simulation step runs from that event. The event goes through the journal, so a
// recorded run replays with the same frame times.
#pragma once

#include "core/util/journal/journaledSignal.h"
#include "platform/platformTimer.h"

class TimeManager
{
public:
   typedef JournaledSignal<void(S32)> TimeEventSignal;

   TimeManager();
   /// The same with the timer it measures with (owned) and the sleep it paces with; for tests.
   TimeManager(PlatformTimer* timer, void (*sleep)(U32 ms));
   ~TimeManager();
   TimeManager(const TimeManager&) = delete;
   TimeManager& operator=(const TimeManager&) = delete;

   /// Minimum frame length while a window has the focus (5 ms at construction).
   void setForegroundInterval(S32 ms) { mForegroundInterval = ms; }
   /// Minimum frame length in the background (10 ms at construction).
   void setBackgroundInterval(S32 ms) { mBackgroundInterval = ms; }
   S32 getForegroundInterval() const { return mForegroundInterval; }
   S32 getBackgroundInterval() const { return mBackgroundInterval; }

   /// Chooses the background interval (off at construction).
   void setBackground(bool background) { mBackground = background; }
   bool isBackground() const { return mBackground; }

   /// Fired once per frame with the elapsed milliseconds; subscribers run by order key (default 0.5).
   TimeEventSignal& timeEvent() { return mTimeEvent; }

   /// The per-frame step.
   void process();

   /// Binds "Pref::backgroundSleepTime" (default 200) and "Pref::timeManagerProcessInterval" (default 1)
   /// to their native storage; registering again only renews the binding.
   static void registerPreferences();
   static S32 getBackgroundSleepTimePref();
   static S32 getProcessIntervalPref();

private:
   void construct();

   TimeEventSignal mTimeEvent;
   PlatformTimer* mTimer = nullptr;
   void (*mSleep)(U32 ms) = nullptr;
   S32 mForegroundInterval = 5;
   S32 mBackgroundInterval = 10;
   bool mBackground = false;
};
