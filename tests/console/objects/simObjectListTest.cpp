// Member order of sets and groups while members leave in any order: every read must show the remaining
// members exactly as a list that shifts later members up on each removal would.
#include "console/objects/simSet.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace simtest;

namespace
{
   constexpr U32 kMembers = 240;

   enum class Order
   {
      OldestFirst,
      NewestFirst,
      Shuffled,
      BothEnds,
      MiddleOut,
      EveryOtherThenNewestFirst,
   };

   constexpr Order kOrders[] = {Order::OldestFirst, Order::NewestFirst, Order::Shuffled, Order::BothEnds,
                                Order::MiddleOut, Order::EveryOtherThenNewestFirst};

   const char* orderName(Order order)
   {
      switch (order)
      {
         case Order::OldestFirst: return "oldest first";
         case Order::NewestFirst: return "newest first";
         case Order::Shuffled: return "shuffled";
         case Order::BothEnds: return "from both ends";
         case Order::MiddleOut: return "middle out";
         case Order::EveryOtherThenNewestFirst: return "every other, then newest first";
      }
      return "?";
   }

   // Positions 0 .. count-1 in the order in which their members leave.
   std::vector<U32> leavingOrder(Order order, U32 count)
   {
      std::vector<U32> positions(count);
      std::iota(positions.begin(), positions.end(), 0u);
      switch (order)
      {
         case Order::OldestFirst: break;
         case Order::NewestFirst: std::reverse(positions.begin(), positions.end()); break;
         case Order::Shuffled: std::shuffle(positions.begin(), positions.end(), std::mt19937(18)); break;
         case Order::BothEnds:
            for (U32 i = 0; i < count; ++i)
               positions[i] = i % 2 ? count - 1 - i / 2 : i / 2;
            break;
         case Order::MiddleOut:
            for (U32 i = 0; i < count; ++i)
               positions[i] = i % 2 ? count / 2 + i / 2 : count / 2 - 1 - i / 2;
            break;
         case Order::EveryOtherThenNewestFirst:
            // Leaves holes behind members that then leave from the end.
            for (U32 i = 0; i < count; ++i)
               positions[i] = i < count / 2 ? 2 * i : count - 1 - 2 * (i - count / 2);
            break;
      }
      return positions;
   }

   // Every way of reading the members must agree with the expected list.
   void expectMembers(SimSet* set, const std::vector<SimObject*>& expected, const std::string& where)
   {
      // The cheap reads first: the others may tidy the list up before these would see its state.
      EXPECT_EQ(set->last(), expected.empty() ? nullptr : expected.back()) << where;
      EXPECT_EQ(set->empty(), expected.empty()) << where;
      ASSERT_EQ(set->size(), expected.size()) << where;
      std::vector<SimObject*> iterated(set->begin(), set->end());
      EXPECT_EQ(iterated, expected) << where;
      const SimSet::ObjectList copy = set->members();
      EXPECT_EQ(std::vector<SimObject*>(copy.begin(), copy.end()), expected) << where;
      for (U32 i = 0; i < expected.size(); ++i)
      {
         ASSERT_EQ(set->at(i), expected[i]) << where << ", index " << i;
         ASSERT_EQ(set->getObjectIndex(expected[i]), S32(i)) << where << ", index " << i;
         ASSERT_TRUE(set->isMember(expected[i])) << where;
      }
      EXPECT_EQ(set->at(U32(expected.size())), nullptr) << where;
   }
}

class SimObjectListTest : public SimTest
{
protected:
   // Fills set with kMembers new objects (children of the test root when the set is a plain set), deletes
   // them in the given order and checks the order of the rest: after every deletion when readEachTime is
   // set, else only every so often, so that removals pile up unread in between.
   void deleteInOrder(SimSet* set, Order order, bool readEachTime)
   {
      SimGroup* group = dynamic_cast<SimGroup*>(set);
      std::vector<SimObject*> members;
      for (U32 i = 0; i < kMembers; ++i)
      {
         SimObject* object = makeIn<SimObject>(nullptr, group);
         if (!group)
         {
            root->addObject(object);
            set->addObject(object);
         }
         members.push_back(object);
      }
      std::vector<SimObject*> expected = members;
      const std::string what = std::string(group ? "group, " : "set, ") + orderName(order) +
                               (readEachTime ? ", read each time" : ", read now and then");
      U32 deleted = 0;
      for (U32 position : leavingOrder(order, kMembers))
      {
         SimObject* leaving = members[position];
         const auto at = std::find(expected.begin(), expected.end(), leaving);
         ASSERT_NE(at, expected.end()) << what << ": position " << position << " leaves twice";
         expected.erase(at);
         leaving->deleteObject();
         ++deleted;
         if (readEachTime || deleted % 37 == 0)
            expectMembers(set, expected, what + ", after " + std::to_string(deleted));
         if (HasFatalFailure())
            return;
      }
      expectMembers(set, {}, what + ", at the end");
   }
};

TEST_F(SimObjectListTest, DeletingMembersInAnyOrderKeepsTheOrderOfTheRest)
{
   for (Order order : kOrders)
      for (bool readEachTime : {true, false})
      {
         deleteInOrder(make<SimGroup>(), order, readEachTime);
         deleteInOrder(make<SimSet>(), order, readEachTime);
         if (HasFatalFailure())
            return;
      }
}

// Additions, reordering, sorting and removal by the console methods while earlier removals are still unread.
TEST_F(SimObjectListTest, ChangesAmongUnreadRemovalsKeepTheListConsistent)
{
   for (bool isGroup : {true, false})
   {
      SimSet* set = isGroup ? static_cast<SimSet*>(make<SimGroup>()) : make<SimSet>();
      SimGroup* group = dynamic_cast<SimGroup*>(set);
      std::vector<SimObject*> expected;
      auto add = [&] {
         SimObject* object = makeIn<SimObject>(nullptr, group ? group : root);
         if (!group)
            set->addObject(object);
         expected.push_back(object);
         return object;
      };
      auto drop = [&](U32 index) {
         SimObject* leaving = expected[index];
         expected.erase(expected.begin() + index);
         leaving->deleteObject();
      };
      for (U32 i = 0; i < 20; ++i)
         add();

      drop(5);
      drop(0);
      drop(16);
      add(); // appended behind the holes
      expectMembers(set, expected, "after an append");

      drop(3);
      drop(9);
      SimObject* moving = expected[10];
      ASSERT_TRUE(set->reOrder(moving, expected[2]));
      expected.erase(expected.begin() + 10);
      expected.insert(expected.begin() + 2, moving);
      expectMembers(set, expected, "after a reorder");

      drop(1);
      drop(12);
      SimObject* pushed = expected[4];
      set->pushObject(pushed); // a member moves to the end
      expected.erase(expected.begin() + 4);
      expected.push_back(pushed);
      expectMembers(set, expected, "after a push");

      drop(7);
      std::reverse(expected.begin(), expected.end());
      for (U32 i = 0; i < expected.size(); ++i)
         set->reOrder(expected[i], nullptr); // to the end, one by one: the list reverses
      expectMembers(set, expected, "after reversing");

      drop(0);
      drop(U32(expected.size()) - 1);
      set->sortById();
      std::sort(expected.begin(), expected.end(), [](SimObject* a, SimObject* b) { return a->getId() < b->getId(); });
      expectMembers(set, expected, "after sorting");

      const std::string removedId = std::to_string(expected[3]->getId());
      call(set, {"remove", removedId.c_str()});
      SimObject* removed = expected[3];
      expected.erase(expected.begin() + 3);
      expectMembers(set, expected, "after the remove method");
      if (group)
      {
         EXPECT_EQ(removed->getGroup(), nullptr);
      }
      removed->deleteObject();

      while (!expected.empty())
         drop(U32(expected.size()) / 2);
      expectMembers(set, expected, "emptied");
      add();
      expectMembers(set, expected, "refilled");
   }
}
