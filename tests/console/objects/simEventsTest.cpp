/*
 * Tests the simulation's event queue: order, cancelling, script schedules and calls handed over
 * from other threads. Posting only queues an event; Sim::advanceTime runs those due by the new
 * time, setting the clock to an event's due time while it runs. Native events log name@time to
 * eventLog(), while scheduled script calls reach recordCall and end up in sCalls. Due times are
 * given relative to the time read at the start of a test. Tests that need known sequence numbers
 * restart the simulation with Sim::shutdown() and Sim::init() and run SetUp() again before they
 * end.
 */
#include "console/objects/simEvents.h"
#include "console/consoleCapture.h"
#include "console/simTestSupport.h"
#include "support/launcherScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace simtest;

namespace
{
   // An event that logs its name and the simulation time it ran at, and may run a follow-up.
   class LoggingEvent : public SimEvent
   {
   public:
      explicit LoggingEvent(std::string name, std::function<void()> then = nullptr)
         : mName(std::move(name)), mThen(std::move(then))
      {
      }
      // The entry is written before the follow-up runs, so whatever the follow-up logs comes after
      // it.
      void process(SimObject*) override
      {
         eventLog().push_back(mName + "@" + std::to_string(Sim::getCurrentTime()));
         // Calling an empty std::function throws, and most events here have no follow-up.
         if (mThen)
            mThen();
      }

   private:
      std::string mName;
      std::function<void()> mThen;
   };

   std::vector<std::string> sCalls;

   // Stands in for script functions and methods alike and writes one line per call, such as
   // "simEventsTestCall a b @100". With an object the line names its id as well.
   void recordCall(SimObject* object, S32 argc, const char** argv)
   {
      std::string line = argv[0];
      if (object)
         line += " on " + std::to_string(object->getId());
      // In a method call argv[1] holds the object, so the real arguments start at 2; in a plain
      // function call they start at 1.
      for (S32 i = object ? 2 : 1; i < argc; ++i)
         line += std::string(" ") + argv[i];
      sCalls.push_back(line + " @" + std::to_string(Sim::getCurrentTime()));
   }
}

class SimEventsTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // The list is static and outlives a test, so entries of the previous one have to go.
      sCalls.clear();
      // The last two numbers of an entry are the least and the greatest argument count, the
      // function name included. A greatest count of 0 sets no limit, as the calls with further
      // arguments below show.
      addScriptCallbacks({
         {nullptr, "simEventsTestCall", recordCall, 1, 0},
         {"SimEventsTestNS", "qualified", recordCall, 1, 0},
         {"SimObject", "simEventsTestMethod", recordCall, 2, 0},
      });
   }
};

TEST_F(SimEventsTest, EventsRunByDueTimeThenByPostingOrder)
{
   SimObject* target = make<SimObject>();
   const U32 now = Sim::getCurrentTime();
   Sim::postEvent(target, new LoggingEvent("late"), now + 20);
   Sim::postEvent(target, new LoggingEvent("first"), now + 10);
   Sim::postEvent(target, new LoggingEvent("second"), now + 10);
   // Guards against unsigned wrap-around: with now at 0, now - 5 becomes 4294967291, which is not
   // below now, and 0 is used. Posted last, this event still runs first because it is due first.
   Sim::postEvent(target, new LoggingEvent("past"), now - 5 < now ? now - 5 : 0);

   // Stops between the due times: the events at now + 10 run, the one at now + 20 stays queued.
   Sim::advanceTime(15);
   EXPECT_EQ(Sim::getCurrentTime(), now + 15);
   EXPECT_EQ(Sim::getTargetTime(), now + 15);
   const std::string t10 = std::to_string(now + 10);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"past@" + std::to_string(now - 5 < now ? now - 5 : 0),
                                                   "first@" + t10, "second@" + t10}));
   Sim::advanceTime(10);
   // The clock has reached now + 25, yet the event logs now + 20: it runs at its own due time and
   // not at the end of the advance.
   EXPECT_EQ(eventLog().back(), "late@" + std::to_string(now + 20));
}

TEST_F(SimEventsTest, SequenceNumbersStartAtOneAndANullTargetUsesNone)
{
   // A restart sets the clock to 0 and the sequence numbers back to the start. The earlier objects
   // are gone with it, so the target is built and placed in the root group by hand.
   Sim::shutdown();
   Sim::init();
   SimObject* target = new SimObject;
   ASSERT_TRUE(target->registerObject());
   Sim::getRootGroup()->addObject(target);

   EXPECT_EQ(Sim::postEvent(target, new LoggingEvent("a"), 5), 1u);
   EXPECT_EQ(Sim::postEvent(nullptr, new LoggingEvent("lost"), 5), 0u);
   // U32(-1) asks for the current time and not for a time far ahead: b is posted last but runs
   // first, at 0. It gets number 2 because the event with the null target took none.
   EXPECT_EQ(Sim::postEvent(target, new LoggingEvent("b"), U32(-1)), 2u);
   EXPECT_EQ(Sim::getEventTimeLeft(2), 0);
   Sim::advanceTime(5);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"b@0", "a@5"}));
   // Rebuilds what the restart removed, so that TearDown() finds the state it expects.
   SetUp();
}

TEST_F(SimEventsTest, EventsPostedWhileRunningWaitForTheNextAdvance)
{
   SimObject* target = make<SimObject>();
   const U32 now = Sim::getCurrentTime();
   // The follow-up runs at now + 5 in an advance that goes to now + 10, so soon, due at now + 8,
   // would still fit in. That makes the wait a rule of the queue and not a matter of time.
   Sim::postEvent(target, new LoggingEvent("outer", [target, now] {
                     Sim::postEvent(target, new LoggingEvent("soon"), now + 8);
                     Sim::postEvent(target, new LoggingEvent("atOnce"), U32(-1));
                     Sim::postEvent(target, new LoggingEvent("later"), now + 30);
                  }),
                  now + 5);
   Sim::postEvent(target, new LoggingEvent("queued"), now + 9);
   const std::string t = std::to_string(now + 10);

   // The events queued before still run; those posted meanwhile wait, however soon they are due.
   Sim::advanceTime(10);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"outer@" + std::to_string(now + 5), "queued@" + std::to_string(now + 9)}));
   EXPECT_EQ(Sim::getCurrentTime(), now + 10);
   // Overdue by then, they run in due order at the current time: the clock never runs backwards.
   Sim::advanceTime(0);
   // Two have been added: atOnce, due at now + 5, and soon, due at now + 8. The event for now + 30
   // is still waiting.
   EXPECT_EQ(eventLog().size(), 4u);
   EXPECT_EQ(eventLog()[2], "atOnce@" + t);
   EXPECT_EQ(eventLog()[3], "soon@" + t);
   Sim::advanceTime(20);
   EXPECT_EQ(eventLog().back(), "later@" + std::to_string(now + 30));
}

// An event that posts itself again for the current time runs once per advance.
class RepostingEvent : public SimEvent
{
public:
   // Keeps the address of the caller's counter, so the counter must outlive the last queued event.
   explicit RepostingEvent(U32* runs) : mRuns(runs) {}
   void process(SimObject* object) override
   {
      ++*mRuns;
      // Posts a new event with the same counter; the one now running is not queued again.
      Sim::postEvent(object, new RepostingEvent(mRuns), Sim::getCurrentTime());
   }

private:
   U32* mRuns;
};

TEST_F(SimEventsTest, AnEventRepostingItselfAtOnceRunsOncePerAdvance)
{
   SimObject* target = make<SimObject>();
   const U32 now = Sim::getCurrentTime();
   U32 runs = 0;
   Sim::postEvent(target, new RepostingEvent(&runs), now);
   Sim::postEvent(target, new LoggingEvent("other"), now + 2);
   // If the repost were run within the same advance, the first call of advanceTime would never
   // return. The event at now + 2 must get its turn as well.
   for (U32 i = 1; i <= 3; ++i)
   {
      Sim::advanceTime(1);
      EXPECT_EQ(runs, i);
   }
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"other@" + std::to_string(now + 2)}));
   // Deleting the target drops the repost still in the queue, which holds the address of the local
   // counter. The count therefore stays at 3.
   target->deleteObject();
   Sim::advanceTime(1);
   EXPECT_EQ(runs, 3u);
}

TEST_F(SimEventsTest, AnEventDueInThePastRunsAtTheCurrentTime)
{
   SimObject* target = make<SimObject>();
   // Moves the clock far enough that now - 50 cannot wrap below zero.
   Sim::advanceTime(100);
   const U32 now = Sim::getCurrentTime();
   Sim::postEvent(target, new LoggingEvent("overdue"), now - 50);
   Sim::postEvent(target, new LoggingEvent("due"), now + 5);
   Sim::advanceTime(10);
   // The late event logs now and not now - 50, since the clock does not go back for it.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"overdue@" + std::to_string(now), "due@" + std::to_string(now + 5)}));
}

TEST_F(SimEventsTest, ManyEventsRunByDueTimeThenPostingOrderLessTheCancelledOnes)
{
   SimObject* kept = make<SimObject>();
   SimObject* doomed = make<SimObject>();
   const U32 now = Sim::getCurrentTime();
   struct Posted
   {
      U32 time;
      std::string name;
      U32 sequence;
   };
   std::vector<Posted> posted;
   // A fixed start value gives the same due times in every run, so a failure can be repeated.
   U32 seed = 12345;
   for (int i = 0; i < 3000; ++i)
   {
      seed = seed * 1103515245u + 12345u;
      // The upper bits are used because the low bits of such a generator repeat after a few steps.
      // The 3000 events share 40 due times, about 75 each, so posting order matters throughout.
      const U32 time = now + (seed >> 16) % 40;
      const std::string name = std::to_string(i);
      SimObject* target = i % 5 == 0 ? doomed : kept;
      posted.push_back({time, name, Sim::postEvent(target, new LoggingEvent(name), time)});
   }
   std::vector<std::string> expected;
   // A stable sort keeps events of equal time in posting order, which is the order the queue has
   // to produce.
   std::stable_sort(posted.begin(), posted.end(), [](const Posted& a, const Posted& b) { return a.time < b.time; });
   for (const Posted& p : posted)
   {
      const int index = std::stoi(p.name);
      // Multiples of 5 belong to doomed and are left for its deletion, so event 35 is not
      // cancelled although 7 divides it. That makes 600 dropped with doomed, 343 cancelled and
      // 2057 expected to run.
      if (index % 5 == 0)
         continue;
      if (index % 7 == 0)
         Sim::cancelEvent(p.sequence);
      else
         expected.push_back(p.name + "@" + std::to_string(p.time));
   }
   doomed->deleteObject();
   Sim::advanceTime(40);
   EXPECT_EQ(eventLog(), expected);
}

TEST_F(SimEventsTest, EventsPostedDuringAnAdvanceCanBeQueriedAndCancelled)
{
   SimObject* target = make<SimObject>();
   SimObject* doomed = make<SimObject>();
   const U32 now = Sim::getCurrentTime();
   U32 kept = 0;
   U32 cancelled = 0;
   bool pendingInside = false;
   // The follow-up works on the test's local variables by reference, which holds because it runs
   // inside advanceTime below.
   Sim::postEvent(target, new LoggingEvent("outer", [&] {
                     kept = Sim::postEvent(target, new LoggingEvent("kept"), now + 1);
                     cancelled = Sim::postEvent(target, new LoggingEvent("cancelled"), now + 1);
                     Sim::postEvent(doomed, new LoggingEvent("orphan"), now + 1);
                     pendingInside = Sim::isEventPending(kept);
                     Sim::cancelEvent(cancelled);
                     // Orphan was posted a moment earlier and is still waiting for the next
                     // advance; deleting its target must find it there too.
                     doomed->deleteObject();
                  }),
                  now);
   Sim::advanceTime(1);
   EXPECT_TRUE(pendingInside);
   // Its due time now + 1 has been reached, but it was posted during the advance and so is still
   // pending, with 0 ms left.
   EXPECT_TRUE(Sim::isEventPending(kept));
   EXPECT_FALSE(Sim::isEventPending(cancelled));
   EXPECT_EQ(Sim::getEventTimeLeft(kept), 0);
   Sim::advanceTime(1);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"outer@" + std::to_string(now), "kept@" + std::to_string(now + 1)}));
}

TEST_F(SimEventsTest, CancellingAndDeletingTheTargetRemoveEvents)
{
   SimObject* target = make<SimObject>();
   const U32 now = Sim::getCurrentTime();
   const U32 cancelled = Sim::postEvent(target, new LoggingEvent("cancelled"), now + 10);
   const U32 kept = Sim::postEvent(target, new LoggingEvent("kept"), now + 10);
   EXPECT_TRUE(Sim::isEventPending(cancelled));
   Sim::cancelEvent(cancelled);
   // A number that is not in the queue is ignored, and kept stays pending.
   Sim::cancelEvent(999999);
   EXPECT_FALSE(Sim::isEventPending(cancelled));
   EXPECT_TRUE(Sim::isEventPending(kept));

   SimObject* doomed = make<SimObject>();
   const U32 orphan = Sim::postEvent(doomed, new LoggingEvent("orphan"), now + 10);
   doomed->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(orphan));

   Sim::advanceTime(10);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"kept@" + std::to_string(now + 10)}));
}

TEST_F(SimEventsTest, TimeQueriesOfAScheduledEvent)
{
   SimObject* target = make<SimObject>();
   // schedule returns the event's sequence number as text, and the queries take it in that form.
   // After 200 ms, time left and time since start add up to the duration: 300 + 200 = 500.
   const std::string id = callGlobal({"schedule", "500", std::to_string(target->getId()).c_str(), "simEventsTestCall"});
   EXPECT_EQ(callGlobal({"getEventTimeLeft", id.c_str()}), "500");
   EXPECT_EQ(callGlobal({"getTimeSinceStart", id.c_str()}), "0");
   EXPECT_EQ(callGlobal({"getScheduleDuration", id.c_str()}), "500");
   Sim::advanceTime(200);
   EXPECT_EQ(callGlobal({"getEventTimeLeft", id.c_str()}), "300");
   EXPECT_EQ(callGlobal({"getTimeSinceStart", id.c_str()}), "200");
   EXPECT_EQ(callGlobal({"getScheduleDuration", id.c_str()}), "500");
   EXPECT_EQ(callGlobal({"isEventPending", id.c_str()}), "1");
   callGlobal({"cancel", id.c_str()});
   EXPECT_EQ(callGlobal({"isEventPending", id.c_str()}), "0");
   EXPECT_EQ(callGlobal({"getEventTimeLeft", id.c_str()}), "0");
}

TEST_F(SimEventsTest, ScheduledFunctionsAreTiedToTheirReferenceObject)
{
   const U32 now = Sim::getCurrentTime();
   // The delay loses its fraction, so 100.9 fires at now + 100. Reference 0 ties the call to no
   // object, which lets it outlive the deletion further down; a reference that cannot be found
   // gives 0 and schedules nothing.
   EXPECT_NE(callGlobal({"schedule", "100.9", "0", "simEventsTestCall", "a", "b"}), "0");
   EXPECT_EQ(callGlobal({"schedule", "100", "NoSuchReference", "simEventsTestCall"}), "0");

   SimObject* reference = make<SimObject>();
   const std::string refId = std::to_string(reference->getId());
   const std::string tied = callGlobal({"schedule", "50", refId.c_str(), "simEventsTestCall", "tied"});
   callGlobal({"schedule", "60", refId.c_str(), "SimEventsTestNS::qualified", "x"});
   // The namespace has no such function, and the call must leave no entry in sCalls.
   callGlobal({"schedule", "70", refId.c_str(), "SimEventsTestNS::missing"});

   // One millisecond short of the untied call, so only the two calls tied to the reference have
   // been recorded.
   Sim::advanceTime(99);
   EXPECT_EQ(sCalls, (std::vector<std::string>{"simEventsTestCall tied @" + std::to_string(now + 50),
                                               "SimEventsTestNS::qualified x @" + std::to_string(now + 60)}));
   sCalls.clear();
   reference->deleteObject();
   Sim::advanceTime(2);
   EXPECT_EQ(sCalls, (std::vector<std::string>{"simEventsTestCall a b @" + std::to_string(now + 100)}));

   ConsoleCapture capture;
   callGlobal({"schedule", "0", "0", "simEventsTestNoSuchFunction"});
   Sim::advanceTime(0);
   EXPECT_TRUE(capture.contains("simEventsTestNoSuchFunction: Unknown command."));
}

TEST_F(SimEventsTest, ScheduledMethodsRunOnTheObjectLater)
{
   SimObject* object = make<SimObject>();
   const U32 now = Sim::getCurrentTime();
   const std::string id = std::to_string(object->getId());
   call(object, {"schedule", "100.9", "simEventsTestMethod", "p"});
   call(object, {"schedule", "0", "simEventsTestMethod", "zero"});
   // Never inside the call that schedules it.
   EXPECT_TRUE(sCalls.empty());
   // A delay of 0 needs an advance to run, but the advance need not move the clock.
   Sim::advanceTime(0);
   EXPECT_EQ(sCalls, (std::vector<std::string>{"simEventsTestMethod on " + id + " zero @" + std::to_string(now)}));
   // At now + 99 the method must not have run; one more millisecond brings it, as 100.9 was cut to
   // 100.
   Sim::advanceTime(99);
   EXPECT_EQ(sCalls.size(), 1u);
   Sim::advanceTime(1);
   EXPECT_EQ(sCalls.back(), "simEventsTestMethod on " + id + " p @" + std::to_string(now + 100));
}

TEST_F(SimEventsTest, AnUnregisteredObjectTakesItsEventsAlongWhenDestroyed)
{
   const U32 now = Sim::getCurrentTime();
   U32 sequence = 0;
   {
      // Lives on the stack and is never registered, so its destructor has to take the event out of
      // the queue; otherwise the advance below would call process with a dead target.
      SimObject loose;
      sequence = Sim::postEvent(&loose, new LoggingEvent("never"), now + 5);
      EXPECT_TRUE(Sim::isEventPending(sequence));
   }
   EXPECT_FALSE(Sim::isEventPending(sequence));
   Sim::advanceTime(10);
   EXPECT_TRUE(eventLog().empty());
}

TEST_F(SimEventsTest, DeleteLaterWaitsTwoHundredMilliseconds)
{
   SimObject* object = make<SimObject>();
   const SimObjectId id = object->getId();
   object->deleteObjectLater();
   // Checks both sides of the limit: still found at 199 ms, gone at 200.
   Sim::advanceTime(199);
   EXPECT_EQ(Sim::findObjectById(id), object);
   Sim::advanceTime(1);
   EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

// --- calls from other threads -------------------------------------------------------------------------------

TEST_F(SimEventsTest, ACallFromAnotherThreadRunsAtTheMainThreadsNextAdvance)
{
   // The answer is copied into the console's return buffer, because the temporary string ends with
   // the statement.
   Con::addCommandStringCallback(
      nullptr, "simEventsTestAnswer",
      [](SimObject*, S32, const char** argv) -> const char* {
         sCalls.push_back(std::string("answer ") + argv[1]);
         return Con::getReturnBuffer((std::string("got ") + argv[1]).c_str());
      },
      "", 2, 2);

   std::atomic<bool> done{false};
   std::string result;
   std::thread caller([&] {
      const char* argv[] = {"simEventsTestAnswer", "42"};
      // Blocks the calling thread until the main thread has run the function, then delivers its
      // return value. result is written before done is set.
      result = Con::executeGlobal(2, argv);
      done = true;
   });

   // Nothing runs until the main thread advances the time.
   std::this_thread::sleep_for(std::chrono::milliseconds(50));
   EXPECT_FALSE(done);
   EXPECT_TRUE(sCalls.empty());
   // The moment at which the call reaches the queue is not known, so time is advanced repeatedly
   // until the caller reports back.
   while (!done)
   {
      Sim::advanceTime(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   // The join comes before result is read, as the string itself has no lock.
   caller.join();
   EXPECT_EQ(result, "got 42");
   EXPECT_EQ(sCalls, (std::vector<std::string>{"answer 42"}));
}

TEST_F(SimEventsTest, AWaitingThreadIsReleasedWhenItsEventIsDestroyedUnprocessed)
{
   // A fresh queue, so that the first call posted gets sequence number 1 and the second 2.
   Sim::shutdown();
   Sim::init();

   // The thread keeps both pointers, so the string and the flag must live until it is joined. The
   // result starts as "unset", which sets an empty answer apart from no answer.
   auto startCaller = [](std::string* result, std::atomic<bool>* done) {
      return std::thread([result, done] {
         const char* argv[] = {"simEventsTestCall", "never"};
         *result = Con::executeGlobal(2, argv);
         *done = true;
      });
   };
   // Waits until the caller has posted its event, with no time limit: a number that never comes up
   // would hang the test. That is why the numbering has to start afresh.
   auto waitForEvent = [](U32 sequence) {
      while (!Sim::isEventPending(sequence))
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
   };

   std::string cancelledResult = "unset";
   std::atomic<bool> cancelledDone{false};
   std::thread cancelledCaller = startCaller(&cancelledResult, &cancelledDone);
   waitForEvent(1);
   // Destroying the event releases the waiting thread with an empty result; without that the join
   // would never return.
   Sim::cancelEvent(1);
   cancelledCaller.join();
   EXPECT_EQ(cancelledResult, "");

   // Shutting the queue down destroys its events without running them.
   std::string shutResult = "unset";
   std::atomic<bool> shutDone{false};
   std::thread shutCaller = startCaller(&shutResult, &shutDone);
   waitForEvent(2);
   Sim::shutdown();
   shutCaller.join();
   EXPECT_EQ(shutResult, "");
   EXPECT_TRUE(sCalls.empty());

   // The queue was shut down above, so the simulation and the fixture's objects are set up again
   // for TearDown().
   Sim::init();
   SetUp();
}

// --- through the launcher --------------------------------------------------------------------------------

TEST(SimEventsInTheGame, AFunctionReschedulingItselfAtOnceLetsTimeMoveOn)
{
   // Run the way a user would: had the spinning function kept the main loop inside one time advance, the
   // call 100 ms later would never come and the time-out would stop the launcher.
   const launchertest::ScriptRun run = launchertest::runScript(R"(
function spin() { $spins++; $spinEvent = schedule(0, 0, spin); }
function spinToo() { $others++; schedule(0, 0, spinToo); }
function stop() {
   echo("stop at " @ (getSimTime() - $start >= 100) @ ", spun again " @ ($spins > 1) @ ", other spinner too " @ ($others > 1));
   cancel($spinEvent);
   quit();
}
$start = getSimTime();
schedule(0, 0, spin);
schedule(0, 0, spinToo);
schedule(100, 0, stop);
)",
                                                               20, false);
   EXPECT_EQ(run.exitCode, 0) << run.output;
   // The script prints comparisons and not counts, because how often the functions spin depends on
   // the machine. Only spin is cancelled; spinToo goes on rescheduling itself until quit(), which
   // must work all the same.
   EXPECT_EQ(run.output, "stop at 1, spun again 1, other spinner too 1\n");
}
