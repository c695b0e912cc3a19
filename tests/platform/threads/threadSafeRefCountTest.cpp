#include "platform/threads/deferredReclamation.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadSafeRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
   struct Counted : ThreadSafeRefCount<Counted>
   {
      static std::atomic<int> sDestroyed;
      int value = 0;
      explicit Counted(int v = 0) : value(v) {}
      virtual ~Counted() { sDestroyed.fetch_add(1); }
   };
   std::atomic<int> Counted::sDestroyed{0};

   typedef ThreadSafeRef<Counted> Ref;

   class RefCount : public ::testing::Test
   {
   protected:
      void SetUp() override { Counted::sDestroyed = 0; }
   };
}

TEST_F(RefCount, TwoReferencesCountFourAndTheLastReleaseDestroysOnce)
{
   Ref first(new Counted);
   EXPECT_EQ(first->getRefCount(), 2u);
   EXPECT_FALSE(first->isShared());
   {
      Ref second = first;
      EXPECT_EQ(first->getRefCount(), 4u);
      EXPECT_TRUE(first->isShared());
      EXPECT_TRUE(second == first);
   }
   EXPECT_FALSE(first->isShared());
   first.release();
   EXPECT_FALSE(first);
   EXPECT_EQ(Counted::sDestroyed.load(), 1);
}

TEST_F(RefCount, AReleaseThatFindsTheDeletedFlagDoesNotDestroyAgain)
{
   Counted object;
   object.addRef();
   EXPECT_TRUE(object.releaseRef()); // 2 -> 1: the last reference, the caller destroys
   object.addRef();                   // a stray reference taken while it was being released: 3
   EXPECT_FALSE(object.releaseRef()); // 3 -> 1: backed out, not destroyed twice
   EXPECT_EQ(object.getRefCount(), 1u);
}

// Ten threads each add 1000 references directly and 1000 through copies, then give them all back.
TEST_F(RefCount, TenThreadsRaiseTheWordTo40002AndBackTo2)
{
   Ref shared(new Counted);
   constexpr int Threads = 10, Direct = 1000, Copies = 1000;
   struct Worker : Thread
   {
      Ref* shared;
      std::vector<Ref> copies;
      void run(void* arg) override
      {
         if (arg == nullptr)
         {
            for (int i = 0; i < Direct; ++i)
               (*shared)->addRef();
            copies.resize(Copies);
            for (Ref& copy : copies)
               copy = *shared;
         }
         else
         {
            copies.clear();
            for (int i = 0; i < Direct; ++i)
               (*shared)->releaseRef();
         }
      }
   };
   std::vector<Worker> workers(Threads);
   for (Worker& w : workers)
   {
      w.shared = &shared;
      w.start(nullptr);
   }
   for (Worker& w : workers)
      w.join();
   EXPECT_EQ(shared->getRefCount(), 2u + 2u * (Direct + Copies) * Threads);
   static int release = 1;
   for (Worker& w : workers)
      w.start(&release); // a restart would keep a stored argument; this one has none stored
   for (Worker& w : workers)
      w.join();
   EXPECT_EQ(shared->getRefCount(), 2u);
   EXPECT_EQ(Counted::sDestroyed.load(), 0);
}

// Every operation of trySetFromTo on an untagged and a tagged word holding object A, offering object B:
// whether it succeeds, the tag and object the word then holds, and the counts it leaves.
TEST_F(RefCount, TrySetFromToFollowsItsTagTable)
{
   struct Case
   {
      int op;
      bool oldTagged;
      bool succeeds;
      bool tagAfter;
   } cases[] = {
      {Ref::TAG_PreserveOld, false, true, false}, {Ref::TAG_PreserveOld, true, true, true},
      {Ref::TAG_PreserveNew, false, true, false}, {Ref::TAG_PreserveNew, true, true, false},
      {Ref::TAG_Set, false, true, true},          {Ref::TAG_Set, true, true, true},
      {Ref::TAG_Unset, false, true, false},       {Ref::TAG_Unset, true, true, false},
      {Ref::TAG_SetOrFail, false, true, true},    {Ref::TAG_SetOrFail, true, false, true},
      {Ref::TAG_UnsetOrFail, false, false, false}, {Ref::TAG_UnsetOrFail, true, true, false},
      {Ref::TAG_FailIfSet, false, true, false},   {Ref::TAG_FailIfSet, true, false, true},
      {Ref::TAG_FailIfUnset, false, false, false}, {Ref::TAG_FailIfUnset, true, true, false},
      {8, false, true, false},                    {8, true, true, false}, // others act as TAG_Unset
   };
   Ref a(new Counted(1)), b(new Counted(2));
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "operation " << c.op << (c.oldTagged ? " on a tagged word" : " on an untagged word"));
      Ref word = a;
      if (c.oldTagged)
      {
         ASSERT_TRUE(word.trySetFromTo(word, a, Ref::TAG_Set));
      }
      ASSERT_EQ(word.isTagged(), c.oldTagged);
      ASSERT_EQ(a->getRefCount(), 4u);

      EXPECT_EQ(word.trySetFromTo(word, b, Ref::TagOperation(c.op)), c.succeeds);
      EXPECT_EQ(word.isTagged(), c.tagAfter);
      EXPECT_TRUE(word == (c.succeeds ? b : a));
      EXPECT_EQ(a->getRefCount(), c.succeeds ? 2u : 4u);
      EXPECT_EQ(b->getRefCount(), c.succeeds ? 4u : 2u);
   }
   EXPECT_EQ(Counted::sDestroyed.load(), 0);
}

TEST_F(RefCount, NullWordsKeepOrLoseTheirTagAsTheOperationSays)
{
   Ref ref;
   EXPECT_FALSE(ref.isTagged());
   EXPECT_TRUE(!ref);
   EXPECT_EQ(ref.ptr(), nullptr);
   EXPECT_TRUE(ref.trySetFromTo(ref, nullptr));
   EXPECT_FALSE(ref.isTagged());
   EXPECT_TRUE(ref.trySetFromTo(ref, nullptr, Ref::TAG_Set));
   EXPECT_TRUE(ref.isTagged());
   EXPECT_TRUE(!ref) << "a tagged null is still null";

   // Replacing A by B with TAG_Set: A loses the word's reference, B gains one, the word is tagged; a
   // plain replacement afterwards keeps the tag.
   Ref a(new Counted(1)), b(new Counted(2));
   ref = a;
   EXPECT_FALSE(ref.isTagged()) << "assignment copies the source's tag";
   EXPECT_TRUE(a->isShared());
   EXPECT_TRUE(ref.trySetFromTo(a, b, Ref::TAG_Set));
   EXPECT_TRUE(ref.isTagged());
   EXPECT_TRUE(ref == b.ptr());
   EXPECT_TRUE(b->isShared());
   EXPECT_FALSE(a->isShared());
   EXPECT_TRUE(ref.trySetFromTo(ref, a));
   EXPECT_TRUE(ref.isTagged());
   EXPECT_TRUE(ref == a);
   ref.release();
   EXPECT_TRUE(ref.isTagged()) << "release keeps the tag";
}

TEST_F(RefCount, AnObjectReleasedWhileAnotherThreadIsPinnedIsFreedWhenThePinEnds)
{
   Semaphore pinned(0), unpin(0), done(0);
   std::thread other([&] {
      DeferredReclamation::Pin pin;
      pinned.release();
      unpin.acquire(true);
   });
   pinned.acquire(true);
   Ref ref(new Counted);
   ref.release();
   EXPECT_EQ(Counted::sDestroyed.load(), 0) << "freed while a thread could still be taking a reference";
   EXPECT_GE(DeferredReclamation::getPendingCount(), 1u);
   unpin.release();
   other.join();
   EXPECT_EQ(Counted::sDestroyed.load(), 1);
}

// Writers keep replacing the object behind one shared word while readers take references through it;
// every object is destroyed exactly once and never while a reader touches it (AddressSanitizer would
// report the touch).
TEST_F(RefCount, ReadersAndWritersOfOneSharedWordNeverTouchAFreedObject)
{
   Ref shared(new Counted(0));
   constexpr int Writers = 4, Readers = 4, Rounds = 5000;
   std::atomic<int> created{1};
   std::atomic<bool> stop{false};
   std::vector<std::thread> threads;
   for (int r = 0; r < Readers; ++r)
      threads.emplace_back([&] {
         while (!stop.load())
         {
            Ref copy = shared;
            if (copy)
            {
               EXPECT_GE(copy->value, 0);
            }
         }
      });
   for (int w = 0; w < Writers; ++w)
      threads.emplace_back([&] {
         for (int i = 0; i < Rounds; ++i)
         {
            shared = Ref(new Counted(i));
            created.fetch_add(1);
         }
      });
   for (int i = Readers; i < Readers + Writers; ++i)
      threads[i].join();
   stop = true;
   for (int i = 0; i < Readers; ++i)
      threads[i].join();
   shared.release();
   EXPECT_EQ(Counted::sDestroyed.load(), created.load());
   EXPECT_EQ(DeferredReclamation::getPendingCount(), 0u);
}
