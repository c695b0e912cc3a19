/*
 * Tests frame timing mostly against a scripted clock: the timer hands out queued readings and the
 * sleep function only records requests, so frame lengths are exact and no time has to pass. The
 * fixture joins both to a TimeManager and logs the elapsed time of each frame it signals. The
 * remaining tests use the real, virtual and calendar clocks, the console preferences and the
 * precision timers called through the console. Signals and preferences outlive a single test, so
 * the tests that change them put them back.
 */
#include "console/console.h"
#include "core/util/journal/process.h"
#include "platform/platformTime.h"
#include "platform/timeManager.h"

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <vector>

namespace
{
   // A timer that answers from a script of readings, and a sleep that only records what it was asked.
   struct ScriptedTimer : PlatformTimer
   {
      // Points at the fixture's queue, so a test can script new readings after the manager has
      // been given the timer.
      std::deque<U32>* readings;
      int* resets;
      U32 getElapsedMs() override
      {
         // Each reading is used once; an exhausted script answers 0.
         const U32 value = readings->empty() ? 0 : readings->front();
         if (!readings->empty())
            readings->pop_front();
         return value;
      }
      void reset() override { ++*resets; }
   };

   // Global because the manager is given a plain function to sleep with; SetUp clears it for each
   // test.
   std::vector<U32> sSlept;
   void recordSleep(U32 ms) { sSlept.push_back(ms); }

   struct EventLog
   {
      std::vector<S32> events;
      void onTime(S32 elapsed) { events.push_back(elapsed); }
   };

   class TimeManagerTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         sSlept.clear();
         auto* timer = new ScriptedTimer;
         timer->readings = &mReadings;
         timer->resets = &mResets;
         mManager = new TimeManager(timer, recordSleep);
         mManager->timeEvent().notify(&mLog, &EventLog::onTime);
      }
      // The manager may already be null here, when a test has destroyed it itself; deleting null
      // does nothing.
      void TearDown() override { delete mManager; }

      std::deque<U32> mReadings;
      int mResets = 0;
      EventLog mLog;
      TimeManager* mManager = nullptr;
   };
}

TEST_F(TimeManagerTest, SleepsOutTheRestOfTheIntervalThenReportsTheFrame)
{
   EXPECT_EQ(mManager->getForegroundInterval(), 5);
   EXPECT_EQ(mManager->getBackgroundInterval(), 10);
   EXPECT_FALSE(mManager->isBackground());

   mReadings = {2, 5}; // 2 ms of work: sleep 3, then 5 ms have passed
   mManager->process();
   mReadings = {7, 7}; // a long frame: no sleep
   mManager->process();
   mManager->setBackground(true);
   // In the background the interval is 10: after 4 ms of work it sleeps 6, and the frame is
   // reported as the 11 ms then read, not as the nominal 10.
   mReadings = {4, 11};
   mManager->process();
   EXPECT_EQ(sSlept, (std::vector<U32>{3, 6}));
   EXPECT_EQ(mLog.events, (std::vector<S32>{5, 7, 11}));
   EXPECT_EQ(mResets, 3);
}

TEST_F(TimeManagerTest, RunsFromTheProcessSignalBetweenNetworkPollingAndPainting)
{
   std::vector<int> order;
   struct Marker
   {
      std::vector<int>* order;
      int id;
      void run() { order->push_back(id); }
   } before{&order, 1}, after{&order, 3};
   struct TimeMarker
   {
      std::vector<int>* order;
      void onTime(S32) { order->push_back(2); }
   } ticked{&order};
   // Lower numbers run earlier, so the markers at 0.35 and 0.8 enclose the manager's own place in
   // the process signal.
   Process::notify(&before, &Marker::run, 0.35f);
   Process::notify(&after, &Marker::run, 0.8f);
   mManager->timeEvent().notify(&ticked, &TimeMarker::onTime);
   // With an interval of 1 the first reading of 1 already fills the frame, so no sleep is asked
   // for.
   mManager->setForegroundInterval(1);
   mReadings = {1, 1};
   EXPECT_TRUE(Process::processEvents());
   // The markers are locals, so they must leave the process signal before the test returns.
   Process::remove(&before, &Marker::run);
   Process::remove(&after, &Marker::run);
   EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

   // Once destroyed it no longer runs.
   delete mManager;
   mManager = nullptr;
   // Both markers are already gone from the signal, so only a tick from the destroyed manager
   // could add an entry now.
   order.clear();
   EXPECT_TRUE(Process::processEvents());
   EXPECT_TRUE(order.empty());
}

TEST(TimeManager, RealFramesLastAtLeastTheInterval)
{
   TimeManager manager;
   manager.setForegroundInterval(15);
   struct Sum
   {
      S32 total = 0;
      void onTime(S32 elapsed) { total += elapsed; }
   } sum;
   manager.timeEvent().notify(&sum, &Sum::onTime);
   const U32 start = Platform::getRealMilliseconds();
   manager.process(); // the first frame runs from construction
   manager.process();
   manager.process();
   const U32 spent = Platform::getRealMilliseconds() - start;
   // Three frames of at least 15 ms each.
   EXPECT_GE(sum.total, 45);
   // The slack of 2 covers millisecond rounding and the part of the first frame that passed before
   // start was read.
   EXPECT_GE(spent + 2, U32(sum.total)); // the frames report the time that really passed
}

TEST(TimeManager, PreferencesBindToTheirConsoleVariables)
{
   TimeManager::registerPreferences();
   EXPECT_EQ(TimeManager::getBackgroundSleepTimePref(), 200);
   EXPECT_EQ(TimeManager::getProcessIntervalPref(), 1);
   EXPECT_STREQ(Con::getVariable("$Pref::backgroundSleepTime"), "200");
   Con::setVariable("$Pref::timeManagerProcessInterval", "16");
   EXPECT_EQ(TimeManager::getProcessIntervalPref(), 16);
   TimeManager::registerPreferences(); // renewing the binding keeps the value
   EXPECT_EQ(TimeManager::getProcessIntervalPref(), 16);
   EXPECT_STREQ(Con::getVariable("$Pref::timeManagerProcessInterval"), "16");
   // Puts the default back, as the variable is shared by the whole process.
   Con::setVariable("$Pref::timeManagerProcessInterval", "1");
}

TEST(PrecisionTimers, IdsCountUpAndAStoppedTimerIsGone)
{
   const char* start[] = {"startPrecisionTimer"};
   const S32 first = dAtoi(Con::executeGlobal(1, start));
   const S32 second = dAtoi(Con::executeGlobal(1, start));
   // Other tests may have started timers before, so only the step from one id to the next is
   // fixed, not the first id itself.
   EXPECT_GE(first, 1);
   EXPECT_EQ(second, first + 1);

   char id[16];
   dSprintf(id, sizeof(id), "%d", first);
   const char* stop[] = {"stopPrecisionTimer", id};
   EXPECT_GE(dAtoi(Con::executeGlobal(2, stop)), 0);
   EXPECT_EQ(dAtoi(Con::executeGlobal(2, stop)), -1); // stopped twice
   const char* unknown[] = {"stopPrecisionTimer", "999999"};
   EXPECT_EQ(dAtoi(Con::executeGlobal(2, unknown)), -1);
   // The stop command still points at this buffer, so rewriting it aims the same command at the
   // second timer.
   dSprintf(id, sizeof(id), "%d", second);
   EXPECT_GE(dAtoi(Con::executeGlobal(2, stop)), 0);
   EXPECT_EQ(dAtoi(Con::executeGlobal(1, start)), second + 1); // never reused
}

TEST(VirtualClock, AdvancesOnlyWhenTold)
{
   const U32 start = Platform::getVirtualMilliseconds();
   Platform::sleep(2);
   EXPECT_EQ(Platform::getVirtualMilliseconds(), start);
   Platform::advanceTime(32);
   Platform::advanceTime(1024);
   EXPECT_EQ(Platform::getVirtualMilliseconds(), start + 1056);
   // U32_MAX - 1055 added to the earlier 1056 is exactly 2 to the 32nd, which brings the count
   // back to start.
   Platform::advanceTime(U32_MAX - 1055); // wraps like the 32-bit count it is
   EXPECT_EQ(Platform::getVirtualMilliseconds(), start);
}

TEST(CalendarClock, CountsSecondsSince1970)
{
   // The same clock the engine reads: time() answers from a coarser one that can still show the previous
   // second for a few milliseconds after it has turned.
   const auto wallSeconds = [] {
      timespec t;
      clock_gettime(CLOCK_REALTIME, &t);
      return t.tv_sec;
   };
   // Reading the clock on both sides lets the test pass even when the second turns in between.
   const time_t before = wallSeconds();
   const U32 now = Platform::getTime();
   const time_t after = wallSeconds();
   EXPECT_GE(now, U32(before));
   EXPECT_LE(now, U32(after));
   EXPECT_GT(now, 1600000000u); // a date after September 2020, not a tick count
}
