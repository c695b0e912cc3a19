// Frame pacing, the two interval preferences and the script-level precision timers.
#include "platform/timeManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/util/hashTable.h"
#include "core/util/journal/process.h"
#include "platform/platformTime.h"

namespace
{
   // Process-wide storage behind the two console variables; process() paces by the object's own
   // intervals and reads neither of these.
   S32 sBackgroundSleepTime = 200;
   S32 sTimeManagerProcessInterval = 1;
}

TimeManager::TimeManager() : mTimer(PlatformTimer::create()), mSleep(Platform::sleep)
{
   construct();
}

TimeManager::TimeManager(PlatformTimer* timer, void (*sleep)(U32 ms)) : mTimer(timer), mSleep(sleep)
{
   construct();
}

void TimeManager::construct()
{
   Process::notify(this, &TimeManager::process, 0.75f);
}

TimeManager::~TimeManager()
{
   // Detach before the timer goes: the signal holds this object's address, and process()
   // dereferences mTimer.
   Process::remove(this, &TimeManager::process);
   delete mTimer;
}

void TimeManager::process()
{
   U32 elapsed = mTimer->getElapsedMs();
   const S32 interval = mBackground ? mBackgroundInterval : mForegroundInterval;
   // Signed 64-bit, so a late frame gives a negative number instead of wrapping to a huge sleep:
   // with an interval of 5, an elapsed time of 2 sleeps 3 ms, while 12 gives -7 and no sleep.
   const S64 remaining = S64(interval) - S64(elapsed);
   if (remaining > 0)
      mSleep(U32(remaining));
   // Read again because a sleep can overrun, so the event reports the real frame length. The reset
   // comes before the trigger, so time spent in subscribers counts towards the next frame.
   elapsed = mTimer->getElapsedMs();
   mTimer->reset();
   mTimeEvent.trigger(S32(elapsed));
}

void TimeManager::registerPreferences()
{
   Con::addVariable("Pref::backgroundSleepTime", TypeS32, &sBackgroundSleepTime);
   Con::addVariable("Pref::timeManagerProcessInterval", TypeS32, &sTimeManagerProcessInterval);
}

S32 TimeManager::getBackgroundSleepTimePref()
{
   return sBackgroundSleepTime;
}

S32 TimeManager::getProcessIntervalPref()
{
   return sTimeManagerProcessInterval;
}

// --- precision timers --------------------------------------------------------------------------------------

namespace
{
   // Timers by id; ids count up from 1 and are never reused. The table deletes what is left at exit.
   struct PrecisionTimers
   {
      HashTable<S32, PlatformTimer*> table;
      S32 nextId = 1;
      ~PrecisionTimers()
      {
         for (auto it = table.begin(); it != table.end(); ++it)
            delete it->value;
      }
   };

   PrecisionTimers& precisionTimers()
   {
      static PrecisionTimers timers;
      return timers;
   }
}

ConsoleFunction(startPrecisionTimer, S32, 1, 1,
                "startPrecisionTimer() - Create and start a high resolution platform timer. Returns the timer id.")
{
   PrecisionTimers& timers = precisionTimers();
   const S32 id = timers.nextId++;
   timers.table.insertUnique(id, PlatformTimer::create());
   return id;
}

ConsoleFunction(stopPrecisionTimer, S32, 2, 2,
                "stopPrecisionTimer( S32 id ) - Stop and destroy timer with the passed id.  Returns the elapsed "
                "milliseconds.")
{
   PrecisionTimers& timers = precisionTimers();
   const S32 id = dAtoi(argv[1]);
   PlatformTimer** timer = timers.table.findValue(id);
   // An id that was never handed out (0 included) or was already stopped ends here, since stopping
   // erases its entry.
   if (!timer)
      return -1;
   // timer points at the value held in the table, so the time is read and the object deleted
   // before erase drops that entry.
   const S32 elapsed = S32((*timer)->getElapsedMs());
   delete *timer;
   timers.table.erase(id);
   return elapsed;
}
