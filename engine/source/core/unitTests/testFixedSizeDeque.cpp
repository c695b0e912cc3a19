// Built-in test of FixedSizeDeque ("Util/FixedSizeDeque").
#include "core/util/fixedSizeDeque.h"
#include "util/unitTest.h"

// Checks the order of elements at both ends of a deque with room for three. A value is compared
// only after its pop has succeeded.
CreateUnitTest(TestFixedSizeDeque, "Util/FixedSizeDeque")
{
   void run() override
   {
      FixedSizeDeque<U32> deque(3);
      test(deque.isEmpty(), "New deque is not empty");
      deque.pushFront(1);
      deque.pushBack(2);
      U32 value = 0;
      test(deque.popFront(&value) && value == 1, "First popFront did not give 1");
      test(deque.popFront(&value) && value == 2, "Second popFront did not give 2");
      test(deque.isEmpty(), "Deque is not empty after popping everything");

      // Around the end of the storage and back.
      for (U32 round = 0; round < 5; ++round)
      {
         // The deque now holds round + 20, round, round + 10 from front to back. A round pushes
         // once at the front and pops there twice, so the front moves on by one place, and five
         // rounds carry it past the three slots.
         deque.pushBack(round);
         deque.pushBack(round + 10);
         deque.pushFront(round + 20);
         test(deque.size() == 3, "Full deque has the wrong size");
         test(deque.popBack(&value) && value == round + 10, "popBack gave the wrong element");
         test(deque.popFront(&value) && value == round + 20, "popFront gave the wrong element");
         test(deque.popFront(&value) && value == round, "popFront gave the wrong element");
      }
      test(deque.isEmpty(), "Deque is not empty after the rounds");
   }
};
