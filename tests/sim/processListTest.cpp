// Process lists: tick counting, the last delta, the signals, the tick order and the dump.
#include "sim/processList.h"

#include "console/consoleCapture.h"
#include "console/objects/scriptObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   // Checks how a ProcessList turns elapsed milliseconds into ticks of 32 ms and in which order
   // its objects tick. NamedObject supplies what the ordering reads, a key and an optional object
   // to run after; RecordingList appends the name of each object ticked, so a test compares one
   // string of letters. The lists only link to these objects, which live on the test's stack.
   class NamedObject : public ProcessObject
   {
   public:
      explicit NamedObject(std::string name, U32 key = 0) : name(std::move(name)) { mOrderGUID = key; }
      ProcessObject* getAfterObject() override { return after; }
      std::string name;
      ProcessObject* after = nullptr;
   };

   /// Records the order in which objects tick.
   class RecordingList : public ProcessList
   {
   public:
      std::string order;

   protected:
      void onTickObject(ProcessObject* object) override
      {
         // The cast holds because the tests add nothing but NamedObjects to a RecordingList.
         order += static_cast<NamedObject*>(object)->name;
      }
   };
}

TEST(ProcessList, TicksEveryThirtyTwoMilliseconds)
{
   struct Step
   {
      U32 delta;
      bool ticked;
      U32 totalTicks;
      U32 lastTick;
      F32 lastDelta;
   };
   // The steps share one list, so the times add up to 31, 32, 132 and 132. The last delta expected
   // is (31 - time mod 32) / 32: at 132 the remainder is 4, which gives 27/32.
   const Step steps[] = {
      {31, false, 0, 0, 0.0f},       // 31: the next boundary is 1 ms away
      {1, true, 1, 32, 31.0f / 32},  // 32
      {100, true, 4, 128, 27.0f / 32}, // 132: three boundaries passed (64, 96, 128)
      {0, false, 4, 128, 27.0f / 32},
   };
   RecordingList list;
   NamedObject a("a");
   list.addObject(&a);
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.delta);
      EXPECT_EQ(list.advanceTime(step.delta), step.ticked);
      EXPECT_EQ(list.getTotalTicks(), step.totalTicks);
      EXPECT_EQ(list.getLastTime(), step.lastTick);
      EXPECT_FLOAT_EQ(list.getLastDelta(), step.lastDelta);
   }
   EXPECT_EQ(list.order, "aaaa");

   RecordingList fresh;
   EXPECT_TRUE(fresh.advanceTime(100));
   EXPECT_EQ(fresh.getTotalTicks(), 3u);
   EXPECT_EQ(fresh.getLastTime(), 96u);
   EXPECT_FLOAT_EQ(fresh.getLastDelta(), 27.0f / 32);
}

TEST(ProcessList, SignalsFrameTheTicksOfAStep)
{
   // Static because the hooks are members of a local struct, which cannot reach the test's
   // automatic variables.
   static std::string log;
   log.clear();
   struct Hooks
   {
      static void pre() { log += "pre "; }
      static void post(U32 ms) { log += "post" + std::to_string(ms) + " "; }
   };
   ProcessList list;
   list.preTickSignal().notify(&Hooks::pre);
   list.postTickSignal().notify(&Hooks::post);
   list.advanceTime(20);
   EXPECT_EQ(log, "");
   list.advanceTime(80); // 100: boundaries 32, 64, 96
   // Three ticks give one pre and one post, and post gets the 96 ms ticked, not the 100 elapsed.
   EXPECT_EQ(log, "pre post96 ");
}

TEST(ProcessList, AfterObjectsRunFirst)
{
   RecordingList list;
   NamedObject a("a"), b("b"), c("c");
   a.after = &b; // b is added later but must still tick before a
   list.addObject(&a);
   list.addObject(&c);
   list.addObject(&b);
   list.advanceTime(32);
   const size_t posA = list.order.find('a');
   const size_t posB = list.order.find('b');
   EXPECT_LT(posB, posA);
   EXPECT_EQ(list.order.size(), 3u);
}

TEST(ProcessList, ObjectsNamingEachOtherTickOnceInAFixedOrder)
{
   std::string first;
   for (int round = 0; round < 3; ++round)
   {
      RecordingList list;
      NamedObject a("a"), b("b");
      a.after = &b;
      b.after = &a;
      list.addObject(&a);
      list.addObject(&b);
      // 64 ms is two ticks, so the string holds two passes of two letters and its halves must
      // match.
      list.advanceTime(64);
      EXPECT_EQ(list.order.size(), 4u);
      EXPECT_EQ(list.order.substr(0, 2), list.order.substr(2, 2));
      if (round == 0)
         first = list.order;
      EXPECT_EQ(list.order, first);
   }
}

TEST(ProcessList, KeysOrderObjectsAscending)
{
   RecordingList list;
   // As a signed number d's key would be negative and sort first; expecting it last pins an
   // unsigned comparison.
   NamedObject a("a", 30), b("b", 10), c("c", 20), d("d", 0xFFFFFFF0u);
   for (NamedObject* object : {&d, &a, &b, &c})
      list.addObject(object);
   list.advanceTime(32);
   EXPECT_EQ(list.order, "bcad");
}

TEST(ProcessList, ATickMayRemoveObjects)
{
   struct RemovingList : public RecordingList
   {
      ProcessObject* victim = nullptr;

   protected:
      void onTickObject(ProcessObject* object) override
      {
         RecordingList::onTickObject(object);
         // Unlinks the victim once, while the list is being walked: c is still to come when a
         // ticks, so it must be skipped.
         if (victim && victim != object)
         {
            victim->plUnlink();
            victim = nullptr;
         }
      }
   };
   RemovingList list;
   NamedObject a("a"), b("b"), c("c");
   list.addObject(&c);
   list.addObject(&b);
   list.addObject(&a); // a, b, c
   list.advanceTime(32);
   ASSERT_EQ(list.order, "abc");
   list.order.clear();
   list.victim = &c;
   list.advanceTime(32);
   EXPECT_EQ(list.order, "ab");
}

TEST(ProcessList, DumpNamesSimulationObjects)
{
   // Declares no console class of its own, so the dump is expected to show the base's name,
   // ScriptObject.
   class TickingScriptObject : public ScriptObject, public ProcessObject
   {
   };
   TickingScriptObject* known = new TickingScriptObject;
   ASSERT_TRUE(known->registerObject());
   known->mOrderGUID = 7;
   NamedObject other("x", 9);

   ProcessList list;
   list.addObject(&other);
   list.addObject(known);
   // No time is advanced here, so the ordering is asked for directly: key 7 before key 9.
   list.orderList();
   ConsoleCapture capture;
   list.dump();
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "id " + std::to_string(known->getId()) + ", order guid 7, type ScriptObject",
                                 "---unknown object type, order guid 9"}));
   known->deleteObject();
}
