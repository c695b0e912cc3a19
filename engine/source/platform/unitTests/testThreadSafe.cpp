// Built-in checks of the lock-free deque ("Platform/ThreadSafeDeque/..."), the lock-free priority queue
// ("Platform/ThreadSafePriorityQueue/...") and thread-safe references ("Platform/ThreadSafeRefCount/...").
#include "console/console.h"
#include "platform/platformServices.h"
#include "platform/platformTime.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadSafeDeque.h"
#include "platform/threads/threadSafePriorityQueue.h"
#include "platform/threads/threadSafeRefCount.h"
#include "util/unitTest.h"

#include <atomic>
#include <cfloat>
#include <vector>

namespace
{
   // Reads a script variable as a count. Only an unset or empty variable gives the fallback; the
   // text "0" gives 0. A negative number would wrap to a huge U32 in the cast, so the variables
   // should hold small non-negative numbers.
   U32 configured(const char* name, U32 fallback)
   {
      const char* text = Con::getVariable(name);
      return text && *text ? U32(dAtoi(text)) : fallback;
   }

   /// A counted value of the container tests: its index and the tick it was made at.
   struct Value : public ThreadSafeRefCount<Value>
   {
      Value(U32 index, U32 tick) : mIndex(index), mTick(tick) {}
      U32 mIndex;
      U32 mTick;
   };
   typedef ThreadSafeRef<Value> ValueRef;

   // Shared by all the deque checks and not reset between them, so a tick seen in one run does not
   // come up again in the next.
   std::atomic<U32> sTick{0};
   // fetch_add returns the old value, so adding 1 makes the first tick 1. No tick is 0 until the
   // counter wraps, which lets the concurrent deque check use 0 to mean "consumed".
   U32 nextTick() { return sTick.fetch_add(1) + 1; }
}

// Checks the order of the deque on one thread: first in, first out, then pushes at both ends read
// from the front, then the same read from the back, then each pairing of push end and pop end on a
// single element. Each part has a deque of its own, so leftovers of one cannot disturb the next.
CreateUnitTest(TestThreadSafeDequeSerial, "Platform/ThreadSafeDeque/Serial")
{
   void run() override
   {
      const char* str = "teststring";
      // The ten characters without the terminating zero.
      const S32 len = 10;
      char ch;
      {
         ThreadSafeDeque<char> deque;
         for (S32 i = 0; i < len; ++i)
            deque.pushBack(str[i]);
         test(!deque.isEmpty(), "FAIL: !deque.isEmpty()");
         for (S32 i = 0; i < len; ++i)
            test(deque.tryPopFront(ch) && ch == str[i], "FAIL: deque.tryPopFront( ch ) && ch == str[ i ]");
      }
      // From the middle out: characters 5, 4, 3 … at the front and 6, 7, 8 … at the back in turns.
      auto fillFromMiddle = [&](ThreadSafeDeque<char>& deque) {
         // With len 10, front starts at 4 and back at 5. The first turn leaves "st" in the deque,
         // the second "tstr", and after five turns it reads "teststring" from front to back. Each
         // side has its own bounds check, so an odd len would work too.
         S32 front = len / 2 - 1, back = len / 2;
         while (front >= 0 || back < len)
         {
            if (front >= 0)
               deque.pushFront(str[front--]);
            if (back < len)
               deque.pushBack(str[back++]);
         }
      };
      {
         ThreadSafeDeque<char> deque;
         fillFromMiddle(deque);
         for (S32 i = 0; i < len; ++i)
            test(deque.tryPopFront(ch) && ch == str[i], "FAIL: deque.tryPopFront( ch ) && ch == str[ i ]");
      }
      {
         ThreadSafeDeque<char> deque;
         fillFromMiddle(deque);
         // Popping from the back must give the same string in reverse, from index 9 down to 0.
         for (S32 i = len - 1; i >= 0; --i)
            test(deque.tryPopBack(ch) && ch == str[i], "FAIL: deque.tryPopBack( ch ) && ch == str[ i ]");
      }
      {
         ThreadSafeDeque<char> deque;
         test(deque.isEmpty(), "FAIL: deque.isEmpty()");
         // The one deque serves all four pairings. Each round pushes one element and pops it
         // again, so the next round begins empty, the state in which front and back are the same
         // element.
         for (S32 pushBack = 0; pushBack < 2; ++pushBack)
            for (S32 popBack = 0; popBack < 2; ++popBack)
            {
               if (pushBack)
                  deque.pushBack('a');
               else
                  deque.pushFront('a');
               test(!deque.isEmpty(), "FAIL: !deque.isEmpty()");
               // Clears the 'a' of the previous round, which would otherwise satisfy the
               // comparison below even if the pop wrote nothing.
               ch = 0;
               if (popBack)
                  test(deque.tryPopBack(ch), "FAIL: deque.tryPopBack( ch )");
               else
                  test(deque.tryPopFront(ch), "FAIL: deque.tryPopFront( ch )");
               test(ch == 'a', "FAIL: ch == 'a'");
            }
      }
   }
};

// One producer and one consumer run at once on the same deque. With a single thread on each side
// the order is fixed, so the consumer can demand the values in exactly the order of their indices,
// which the check with many threads cannot.
CreateUnitTest(TestThreadSafeDequeConcurrentSimple, "Platform/ThreadSafeDeque/ConcurrentSimple")
{
   U32 mNumValues = 0;
   // The tick made for each index, kept outside the deque so that the consumer can compare it with
   // what travelled through.
   std::vector<U32> mValues;
   ThreadSafeDeque<ValueRef> mDeque;

   static void producer(void* argument)
   {
      auto* t = static_cast<TestThreadSafeDequeConcurrentSimple*>(argument);
      Thread::setName("ProducerThread");
      Platform::outputDebugString("Starting ProducerThread");
      for (U32 i = 0; i < t->mNumValues; ++i)
      {
         const U32 tick = nextTick();
         // Must come before the push: once the value is in the deque the consumer may read this
         // slot at once. The elements are plain U32, so the handover through the deque is all that
         // orders this write before that read.
         t->mValues[i] = tick;
         t->mDeque.pushBack(ValueRef(new Value(i, tick)));
      }
      Platform::outputDebugString("Stopping ProducerThread");
   }

   static void consumer(void* argument)
   {
      auto* t = static_cast<TestThreadSafeDequeConcurrentSimple*>(argument);
      Thread::setName("ConsumerThread");
      Platform::outputDebugString("Starting CosumerThread");
      for (U32 i = 0; i < t->mNumValues; ++i)
      {
         ValueRef value;
         // Spins without sleeping until the producer has pushed the next value. The consumer pops
         // exactly mNumValues times, so a lost value would keep it here for good.
         while (!t->mDeque.tryPopFront(value))
         {
         }
         t->test(value->mIndex == i, "FAIL: value->mIndex == i");
         t->test(t->mValues[i] == value->mTick, "FAIL: t->mValues[ i ] == value->mTick");
      }
      Platform::outputDebugString("Stopping ConsumerThread");
   }

   void run() override
   {
      mNumValues = configured("$testThreadSafeDeque::numValues", 100000);
      // Sized before either thread starts, because the producer writes by index and the vector
      // must not move while both use it.
      mValues.assign(mNumValues, 0);
      Thread producerThread(&producer, this, false);
      Thread consumerThread(&consumer, this, false);
      producerThread.start(this);
      consumerThread.start(this);
      // Both joins are needed before returning, since the threads work on members of this object
      // through the pointer they were given.
      producerThread.join();
      consumerThread.join();
   }
};

// Many producers and many consumers share one deque. Producers claim indices from mNextIndex,
// record a tick for each and push it; consumers check the tick and set the slot back to 0. The
// order of arrival is not checked, as threads can overtake each other between claiming and
// pushing. At the end every slot must be 0, which shows that each value came through.
CreateUnitTest(TestThreadSafeDequeConcurrent, "Platform/ThreadSafeDeque/Concurrent")
{
   U32 mNumValues = 0;
   std::vector<std::atomic<U32>> mValues;
   std::atomic<U32> mNextIndex{0};
   // Values popped so far, by all consumers together; it is their condition for stopping.
   std::atomic<U32> mConsumed{0};
   ThreadSafeDeque<ValueRef> mDeque;

   static void producer(void* argument)
   {
      auto* t = static_cast<TestThreadSafeDequeConcurrent*>(argument);
      Thread::setName("ProducerThread");
      Platform::outputDebugString("Starting ProducerThread");
      for (;;)
      {
         U32 index = t->mNextIndex.load();
         if (index >= t->mNumValues)
            break;
         // Claims the index for this thread alone. If another producer got there first, or the
         // weak exchange fails without cause, nothing has been claimed and the loop starts again
         // with a fresh index.
         if (!t->mNextIndex.compare_exchange_weak(index, index + 1))
            continue;
         const U32 tick = nextTick();
         // Stored before the push, so that whichever consumer pops the value finds its tick
         // already there.
         t->mValues[index].store(tick);
         t->mDeque.pushBack(ValueRef(new Value(index, tick)));
      }
      Platform::outputDebugString("Stopping ProducerThread");
   }

   static void consumer(void* argument)
   {
      auto* t = static_cast<TestThreadSafeDequeConcurrent*>(argument);
      Thread::setName("ConsumerThread");
      Platform::outputDebugString("Starting ConsumerThread");
      while (t->mConsumed.load() < t->mNumValues)
      {
         ValueRef value;
         // An empty deque does not mean the end, as producers may still be at work, so the count
         // in the loop condition is looked at again.
         if (!t->mDeque.tryPopFront(value))
            continue;
         // Counted as soon as it is popped, before the checks. Other consumers may therefore stop
         // while this one is still comparing, which is why the final look at mValues waits for
         // every join.
         t->mConsumed.fetch_add(1);
         t->test(t->mValues[value->mIndex].load() == value->mTick,
                 "FAIL: t->mValues[ value->mIndex ] == value->mTick");
         // Marks the value as consumed. Had the same value been delivered twice, the second
         // comparison would find 0 instead of the tick and fail.
         t->mValues[value->mIndex].store(0);
      }
      Platform::outputDebugString("Stopping ConsumerThread");
   }

   void run() override
   {
      mNumValues = configured("$testThreadSafeDeque::numValues", 100000);
      // At least one producer and one consumer are needed when there are values: consumers leave
      // only when all have been popped, and without consumers the slots keep their ticks.
      const U32 producers = configured("$testThreadSafeDeque::numProducers", 10);
      const U32 consumers = configured("$testThreadSafeDeque::numConsumers", 10);
      // Atomics can be neither copied nor moved, so the vector cannot be resized or assigned from
      // a value; a new one of the right size is built and moved in. Its elements are first written
      // by the producers.
      mValues = std::vector<std::atomic<U32>>(mNumValues);
      std::vector<Thread*> threads;
      for (U32 i = 0; i < producers; ++i)
         {
         threads.push_back(new Thread(&producer, this));
         threads.back()->start(this);
      }
      for (U32 i = 0; i < consumers; ++i)
         {
         threads.push_back(new Thread(&consumer, this));
         threads.back()->start(this);
      }
      for (Thread* thread : threads)
      {
         thread->join();
         delete thread;
      }
      bool allZero = true;
      for (U32 i = 0; i < mNumValues; ++i)
         allZero &= mValues[i].load() == 0;
      test(allZero, "FAIL: mValues[ i ] == 0");
   }
};

CreateUnitTest(TestThreadSafePriorityQueueSerial, "Platform/ThreadSafePriorityQueue/Serial")
{
   // Inserts the pairs unordered, then takes all eleven and checks that they come out sorted,
   // ascending or descending by the template argument.
   template <bool SmallestFirst>
   void check(F32 bound)
   {
      // Each value is ten times its priority, so the value alone tells the place in the order.
      // Priority 0.6 is given twice to check that equal priorities are both kept.
      const std::pair<F32, U32> pairs[] = {{0.2f, 2}, {0.7f, 7}, {0.4f, 4}, {0.6f, 6}, {0.1f, 1}, {0.5f, 5},
                                           {0.3f, 3}, {0.8f, 8}, {0.6f, 6}, {0.9f, 9}, {0.0f, 0}};
      ThreadSafePriorityQueue<U32, F32, SmallestFirst> queue;
      for (const auto& pair : pairs)
         queue.insert(pair.first, pair.second);
      test(!queue.isEmpty(), "FAIL: !queue.isEmpty()");
      // The first value expected. Ascending, the values run 0 to 6, then 6 again, then 7 to 9: at
      // the second 6 index stays, at 7 it moves on by one. It never moves by more than one, so if
      // 7 were missing, 8 would be compared with 7 and fail.
      S32 index = SmallestFirst ? 0 : 9;
      for (U32 i = 0; i < 11; ++i)
      {
         U32 value = 0;
         test(queue.takeNext(value, bound), "FAIL: queue.takeNext( value )");
         // Each value is the previous one again (the pair given twice) or the next in order.
         if (S32(value) != index)
            index += SmallestFirst ? 1 : -1;
         test(S32(value) == index, "FAIL: value == index");
      }
   }

   void run() override
   {
      // The bound is the far end of the float range for each direction, so no priority in the list
      // is held back by it.
      check<true>(FLT_MAX);
      check<false>(-FLT_MAX);
   }
};

// Producers claim indices as in the concurrent deque check, but insert values with random
// priorities; consumers take them and mark each one. Only completeness is checked here, not order,
// since the order in which several threads take values cannot be observed reliably.
CreateUnitTest(TestThreadSafePriorityQueueConcurrent, "Platform/ThreadSafePriorityQueue/Concurrent")
{
   struct PriorityValue : public ThreadSafeRefCount<PriorityValue>
   {
      PriorityValue(U32 index, F32 priority) : mIndex(index), mPriority(priority) {}
      U32 mIndex;
      F32 mPriority;
      // Set by the consumer that took the value. It is atomic because consumer threads write it
      // and run reads it.
      std::atomic<bool> mCheck{false};
   };
   typedef ThreadSafeRef<PriorityValue> PriorityValueRef;

   U32 mNumValues = 0;
   // Holds a second reference to each value, so the objects outlive their stay in the queue and
   // can be inspected at the end.
   std::vector<PriorityValueRef> mValues;
   std::atomic<U32> mNextIndex{0};
   std::atomic<U32> mTaken{0};
   ThreadSafePriorityQueue<PriorityValueRef, F32, false> mQueue;

   static void producer(void* argument)
   {
      auto* t = static_cast<TestThreadSafePriorityQueueConcurrent*>(argument);
      Thread::setName("ProducerThread");
      Platform::outputDebugString("Starting ProducerThread");
      for (;;)
      {
         U32 index = t->mNextIndex.load();
         if (index >= t->mNumValues)
            break;
         if (!t->mNextIndex.compare_exchange_weak(index, index + 1))
            continue;
         const F32 priority = Platform::getRandom();
         PriorityValueRef value(new PriorityValue(index, priority));
         // Filled before the insert, as a consumer may take the value and look up this slot
         // immediately afterwards.
         t->mValues[index] = value;
         t->mQueue.insert(priority, value);
      }
      Platform::outputDebugString("Stopping ProducerThread");
   }

   static void consumer(void* argument)
   {
      auto* t = static_cast<TestThreadSafePriorityQueueConcurrent*>(argument);
      Thread::setName("ConsumerThread");
      Platform::outputDebugString("Starting ConsumerThread");
      while (t->mTaken.load() < t->mNumValues)
      {
         PriorityValueRef value;
         if (!t->mQueue.takeNext(value, -FLT_MAX))
         {
            // Nothing to take yet; the pause leaves the processor to the producers instead of
            // spinning.
            Platform::sleep(5);
            continue;
         }
         t->mTaken.fetch_add(1);
         // Compares references, so it must be the very object that the producer stored, not merely
         // one with the same index.
         t->test(t->mValues[value->mIndex] == value, "FAIL: t->mValues[ value->mIndex ] == value");
         value->mCheck.store(true);
      }
      Platform::outputDebugString("Stopping ConsumerThread");
   }

   void run() override
   {
      mNumValues = configured("$testThreadSafePriorityQueue::numValues", 100000);
      const U32 producers = configured("$testThreadSafePriorityQueue::numProducers", 10);
      const U32 consumers = configured("$testThreadSafePriorityQueue::numConsumers", 10);
      mValues = std::vector<PriorityValueRef>(mNumValues);
      std::vector<Thread*> threads;
      for (U32 i = 0; i < producers; ++i)
         {
         threads.push_back(new Thread(&producer, this));
         threads.back()->start(this);
      }
      for (U32 i = 0; i < consumers; ++i)
         {
         threads.push_back(new Thread(&consumer, this));
         threads.back()->start(this);
      }
      for (Thread* thread : threads)
      {
         thread->join();
         delete thread;
      }
      bool allThere = true, allChecked = true;
      for (U32 i = 0; i < mNumValues; ++i)
      {
         allThere &= !!mValues[i].ptr();
         // The pointer is tested first, so an empty slot counts as a failure instead of being
         // dereferenced.
         allChecked &= mValues[i].ptr() && mValues[i]->mCheck.load();
      }
      test(allThere, "FAIL: mValues[ i ] != NULL");
      test(allChecked, "FAIL: mValues[ i ]->mCheck");
   }
};

namespace
{
   // An object that reports its own deletion. It is passed as both template arguments, so its own
   // destroy is what ends its life when the last reference goes.
   struct TestObject : public ThreadSafeRefCount<TestObject, TestObject>
   {
      static bool smDeleted;
      static constexpr bool deferred = false;
      static void destroy(TestObject* object)
      {
         delete object;
         smDeleted = true;
      }
   };
   bool TestObject::smDeleted = false;
   typedef ThreadSafeRef<TestObject> TestObjectRef;
}

CreateUnitTest(TestThreadSafeRefCountSerial, "Platform/ThreadSafeRefCount/Serial")
{
   void run() override
   {
      // The flag is static and outlives each object, so a deletion in an earlier run would
      // otherwise still show.
      TestObject::smDeleted = false;
      TestObjectRef ref1 = new TestObject;
      test(!ref1->isShared(), "FAIL: !ref1->isShared()");
      test(!!ref1, "FAIL: ref1 != NULL");
      TestObjectRef ref2 = ref1;
      test(ref1->isShared(), "FAIL: ref1->isShared()");
      test(ref2->isShared(), "FAIL: ref2->isShared()");
      test(ref1 == ref2, "FAIL: ref1 == ref2");
      // Dropping one of two references must leave the object alive and no longer shared; dropping
      // the other, below, must delete it at once.
      ref1 = nullptr;
      test(!ref2->isShared(), "FAIL: !ref2->isShared()");
      ref2 = nullptr;
      test(TestObject::smDeleted, "FAIL: TestObject::smDeleted");
   }
};

// Ten threads add references to one object at the same time, then ten threads take them all away.
// A lost or doubled update would show in the count after either pass.
CreateUnitTest(TestThreadSafeRefCountConcurrent, "Platform/ThreadSafeRefCount/Concurrent")
{
   static constexpr U32 NumThreads = 10;
   static constexpr U32 NumAddRefsPerThread = 1000;
   static constexpr U32 NumExtraRefsPerThread = 1000;

   TestObjectRef mRef;
   // One vector per thread, so the threads contend only for the reference count and the vectors
   // need no lock.
   std::vector<TestObjectRef> mRefs[NumThreads];
   std::atomic<U32> mNextSlot{0};

   struct Worker
   {
      TestThreadSafeRefCountConcurrent* test;
      U32 slot;
      bool release;
   };

   static void body(void* argument)
   {
      Worker* w = static_cast<Worker*>(argument);
      auto* t = w->test;
      if (!w->release)
      {
         // Half of the references are bare addRef calls, the other half are reference objects
         // copied into the vector. The release pass undoes both with the same constants, so the
         // two must stay matched.
         for (U32 i = 0; i < NumAddRefsPerThread; ++i)
            t->mRef->addRef();
         for (U32 i = 0; i < NumExtraRefsPerThread; ++i)
            t->mRefs[w->slot].push_back(t->mRef);
      }
      else
      {
         t->mRefs[w->slot].clear();
         for (U32 i = 0; i < NumAddRefsPerThread; ++i)
            t->mRef->releaseRef();
      }
   }

   void runThreads(bool release)
   {
      // The threads hold pointers into this local array, so it must stay in place until the joins
      // below are done.
      Worker workers[NumThreads];
      std::vector<Thread*> threads;
      for (U32 i = 0; i < NumThreads; ++i)
      {
         workers[i] = {this, i, release};
         threads.push_back(new Thread(&body, &workers[i]));
         threads.back()->start(&workers[i]);
      }
      for (Thread* thread : threads)
      {
         thread->join();
         delete thread;
      }
   }

   void run() override
   {
      mRef = new TestObject;
      // One reference reads as 2: the count goes up in steps of two.
      test(mRef->getRefCount() == 2, "FAIL: mRef->getRefCount() == 2");
      runThreads(false);
      Con::printf("REF: %i", S32(mRef->getRefCount()));
      // Each of the 10 threads adds 1000 + 1000 references at two apiece, 40000 in all, and mRef
      // itself makes 40002.
      test(mRef->getRefCount() == 2 + ((NumAddRefsPerThread + NumExtraRefsPerThread) * NumThreads * 2),
           "FAIL: mRef->getRefCount() == 2 + ( ( NUM_ADD_REFS_PER_THREAD + NUM_EXTRA_REFS_PER_THREAD ) * "
           "NUM_THREADS * 2 )");
      // mRef keeps its own reference throughout, so the count returns to 2 and cannot reach zero
      // while the threads are still releasing.
      runThreads(true);
      test(mRef->getRefCount() == 2, "FAIL: mRef->getRefCount() == 2");
      mRef = nullptr;
   }
};

// Checks trySetFromTo and the tag carried beside the pointer, first on a null reference, where
// only the tag changes, then on real objects, where the pointer, the tag and the reference counts
// must all agree.
CreateUnitTest(TestThreadSafeRefCountTagging, "Platform/ThreadSafeRefCount/Tagging")
{
   void run() override
   {
      TestObjectRef ref;
      test(!ref.isTagged(), "FAIL: !ref.isTagged()");
      test(!ref, "FAIL: !ref");
      test(!ref.ptr(), "FAIL: !ref.ptr()");
      // The reference serves as its own expected value, so the exchange can fail only because of
      // the tag mode. Without a mode the tag stays as it was.
      test(ref.trySetFromTo(ref, nullptr), "FAIL: ref.trySetFromTo( ref, NULL )");
      test(!ref.isTagged(), "FAIL: !ref.isTagged()");
      // The second round sets a tag that is already set: TAG_Set succeeds whatever the state
      // before, and TAG_Unset below likewise.
      for (S32 i = 0; i < 2; ++i)
      {
         test(ref.trySetFromTo(ref, nullptr, TestObjectRef::TAG_Set),
              "FAIL: ref.trySetFromTo( ref, NULL, TestObjectRef::TAG_Set )");
         test(ref.isTagged(), "FAIL: ref.isTagged()");
      }
      for (S32 i = 0; i < 2; ++i)
      {
         test(ref.trySetFromTo(ref, nullptr, TestObjectRef::TAG_Unset),
              "FAIL: ref.trySetFromTo( ref, NULL, TestObjectRef::TAG_Unset )");
         test(!ref.isTagged(), "FAIL: !ref.isTagged()");
      }
      // The OrFail modes succeed only if they change the tag. It is unset here, so the first call
      // sets it and the second must fail, leaving it set.
      test(ref.trySetFromTo(ref, nullptr, TestObjectRef::TAG_SetOrFail),
           "FAIL: ref.trySetFromTo( ref, NULL, TestObjectRef::TAG_SetOrFail )");
      test(!ref.trySetFromTo(ref, nullptr, TestObjectRef::TAG_SetOrFail),
           "FAIL: !ref.trySetFromTo( ref, NULL, TestObjectRef::TAG_SetOrFail )");
      test(ref.isTagged(), "FAIL: ref.isTagged()");
      test(!ref.trySetFromTo(ref, nullptr, TestObjectRef::TAG_FailIfSet),
           "FAIL: !ref.trySetFromTo( ref, NULL, TestObjectRef::TAG_FailIfSet )");
      // The tag is still set, as the two failed calls before this changed nothing.
      test(ref.trySetFromTo(ref, nullptr, TestObjectRef::TAG_UnsetOrFail),
           "FAIL: ref.trySetFromTo( ref, NULL, TestObjectRef::TAG_UnsetOrFail )");
      test(!ref.trySetFromTo(ref, nullptr, TestObjectRef::TAG_UnsetOrFail),
           "FAIL: !ref.trySetFromTo( ref, NULL, TestObjectRef::TAG_UnsetOrFail )");
      test(!ref.isTagged(), "FAIL: !ref.isTagged()");
      test(!ref.trySetFromTo(ref, nullptr, TestObjectRef::TAG_FailIfUnset),
           "FAIL: !ref.trySetFromTo( ref, NULL, TestObjectRef::TAG_FailIfUnset )");

      TestObjectRef objectA = new TestObject;
      TestObjectRef objectB = new TestObject;
      test(!objectA->isShared(), "FAIL: !objectA->isShared()");
      test(!objectB->isShared(), "FAIL: !objectB->isShared()");
      ref = objectA;
      test(!ref.isTagged(), "FAIL: !ref.isTagged()");
      test(ref == objectA, "FAIL: ref == objectA");
      test(ref == objectA.ptr(), "FAIL: ref == objectA.ptr()");
      test(objectA->isShared(), "FAIL: objectA->isShared()");
      // The exchange also moves the counted reference: objectB becomes shared and objectA is back
      // to its single owner.
      test(ref.trySetFromTo(objectA, objectB, TestObjectRef::TAG_Set),
           "FAIL: ref.trySetFromTo( objectA, objectB, TestObjectRef::TAG_Set )");
      test(ref.isTagged(), "FAIL: ref.isTagged()");
      // Comparison looks at the pointer alone; ref is tagged at this point and still equals the
      // untagged objectB.
      test(ref == objectB, "FAIL: ref == objectB");
      test(ref == objectB.ptr(), "FAIL: ref == objectB.ptr()");
      test(objectB->isShared(), "FAIL: objectB->isShared()");
      test(!objectA->isShared(), "FAIL: !objectA->isShared()");
      // No tag mode is given, so the tag set above must survive the change of pointer.
      test(ref.trySetFromTo(ref, objectA), "FAIL: ref.trySetFromTo( ref, objectA )");
      test(ref.isTagged(), "FAIL: ref.isTagged()");
      test(ref == objectA, "FAIL: ref == objectA");
      test(ref == objectA.ptr(), "FAIL: ref == objectA.ptr()");
   }
};
