/*
 * Drives ThreadPool with items that record how often they ran, on which thread and whether they
 * still exist, then checks those records. Pool tests hold a single worker with a Blocker when
 * items must stay queued, and poll with waitUntil where a worker's progress has to be seen. Most
 * of the priority tests leave threads out: they call a WorkQueue directly and pass the time in, so
 * an update falls on an exact millisecond. Tests that change process-wide state (processor count
 * source, CPU affinity, the main-thread flag) put it back before they end, so that later tests
 * start from the usual setup.
 */
#include "platform/platformTime.h"
#include "platform/threads/threadPool.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{
   /// An item that runs a function; counts how often it ran and whether it still exists.
   struct TestItem : ThreadPool::WorkItem
   {
      // Shared by the tests of this file: one that expects 0 relies on earlier tests having left
      // no item behind, while one that still holds items compares with a count taken beforehand.
      static std::atomic<int> sLive;
      std::function<void()> body;
      std::atomic<int> executed{0};
      // Atomic, like the other records, because a test changes or reads them while a worker may be
      // using the item.
      std::atomic<bool> cancel{false};
      std::atomic<F32> priority{1.0f};
      std::atomic<std::thread::id> ranOn{};

      // Without a context the item ends up in the root context, which the last test checks.
      explicit TestItem(std::function<void()> b = {}, ThreadPool::Context* context = nullptr)
         : WorkItem(context), body(std::move(b))
      {
         sLive.fetch_add(1);
      }
      ~TestItem() override { sLive.fetch_sub(1); }
      bool isCancellationRequested() override { return cancel.load(); }
      F32 getPriority() override { return priority.load(); }
      void execute() override
      {
         ranOn.store(std::this_thread::get_id());
         if (body)
            body();
         // Counted last, so a test that reads 1 knows the body has returned and ranOn is set.
         executed.fetch_add(1);
      }
      using WorkItem::cancellationPoint;
      void onCancelled() override { cancelledSeen.fetch_add(1); }
      std::atomic<int> cancelledSeen{0};
   };
   std::atomic<int> TestItem::sLive{0};

   typedef ThreadSafeRef<TestItem> TestItemRef;

   // Polls about once a millisecond and returns false when the time is up. The condition is tested
   // before the clock, so one that already holds succeeds without a sleep.
   bool waitUntil(const std::function<bool()>& done, int ms = 10000)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (!done())
      {
         if (std::chrono::steady_clock::now() > end)
            return false;
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return true;
   }

   // The source handed to the pool is a plain function without captures, so a test passes it the
   // counts through this variable and must fill it in before building the pool.
   ProcessorDetection::Counts sInjected;
   ProcessorDetection::Counts injectedCounts() { return sInjected; }

   /// Holds the only worker of a pool until released, so items queue up behind it.
   struct Blocker
   {
      // The flags come before the item because its body uses them through this. They must outlive
      // that body: a test sets release and lets the item finish before the Blocker goes.
      std::atomic<bool> started{false}, release{false};
      TestItemRef item{new TestItem([this] {
         started.store(true);
         while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
      })};
   };
}

TEST(ThreadPool, AZeroThreadCountIsSizedFromTheProcessorCounts)
{
   // In the two detected cases the larger count decides: 4 logical on 2 cores and 2 logical with 4
   // cores both give 4 workers. With nothing counted the pool gets 2, and with a single core
   // counted it gets 1.
   struct Case
   {
      U32 logical, cores;
      ProcessorDetection::Status status;
      U32 workers;
   } cases[] = {
      {4, 2, ProcessorDetection::MultiCoreHyperThreadingOn, 4},
      {2, 4, ProcessorDetection::MultiCoreNoHyperThreading, 4},
      {0, 0, ProcessorDetection::NotDetermined, 2},
      {0, 1, ProcessorDetection::NotDetermined, 1}, // the counting stopped early: a narrower affinity
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.logical << " logical, " << c.cores << " cores");
      sInjected.numLogicalProcessors = c.logical;
      sInjected.numCores = c.cores;
      sInjected.status = c.status;
      // The source belongs to the process, not to one pool, so the previous one is kept and put
      // back after each case.
      ThreadPool::ProcessorCountSource previous = ThreadPool::setProcessorCountSource(&injectedCounts);
      {
         ThreadPool pool("sized");
         EXPECT_EQ(pool.getNumThreads(), c.workers);
      }
      ThreadPool::setProcessorCountSource(previous);
   }
   ThreadPool explicitCount("three", 3);
   EXPECT_EQ(explicitCount.getNumThreads(), 3u);
}

TEST(ThreadPool, AProcessThatMayRunOnFewerProcessorsGetsOneWorker)
{
   cpu_set_t all, one;
   ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
   if (CPU_COUNT(&all) < 2)
      GTEST_SKIP() << "needs two processors";
   CPU_ZERO(&one);
   // Picks the first processor this thread is already allowed to use; processor 0 may not be among
   // them, and the kernel refuses a mask that holds no permitted one.
   for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all))
      {
         CPU_SET(cpu, &one);
         break;
      }
   ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
   {
      ThreadPool pool("narrow");
      EXPECT_EQ(pool.getNumThreads(), 1u);
   }
   // New threads inherit the mask of the thread that starts them, so a narrow one left here would
   // also confine the workers of later tests.
   sched_setaffinity(0, sizeof(all), &all);
}

TEST(ThreadPool, TheProcessWidePoolsExistFromLoadAndRunItems)
{
   EXPECT_STREQ(ThreadPool::GLOBAL().getName(), "GLOBAL");
   // GLOBAL's size depends on the machine, so only a minimum can be checked, whereas SFX has
   // exactly two workers.
   EXPECT_GE(ThreadPool::GLOBAL().getNumThreads(), 1u);
   EXPECT_STREQ(ThreadPool::SFX().getName(), "SFX");
   EXPECT_EQ(ThreadPool::SFX().getNumThreads(), 2u);

   std::atomic<int> ran{0};
   TestItemRef a(new TestItem([&] { ran.fetch_add(1); }));
   TestItemRef b(new TestItem([&] { ran.fetch_add(1); }));
   ThreadPool::GLOBAL().queueWorkItem(a.ptr());
   ThreadPool::SFX().queueWorkItem(b.ptr());
   EXPECT_TRUE(waitUntil([&] { return ran.load() == 2; }));
}

namespace
{
   /// The threads of this process, as the kernel lists them.
   int processThreadCount()
   {
      int count = 0;
      // If the directory can't be opened the count stays 0, and the later checks for before + 3
      // fail instead of passing by accident.
      if (DIR* tasks = opendir("/proc/self/task"))
      {
         // Skips "." and ".."; the remaining entries are named by thread number, one for each
         // thread.
         while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
         closedir(tasks);
      }
      return count;
   }
}

// A pool costs no thread until it has work: a run that never queues an item starts none.
TEST(ThreadPool, WorkersStartWithTheFirstItemAndNotAfterShutdown)
{
   // ThreadSanitizer starts a thread of its own once the process makes its first one: make that happen
   // before counting.
   std::thread([] {}).join();
   // Workers of the process-wide pools that earlier tests started are part of this number, so the
   // checks below compare with it and not with a fixed count.
   const int before = processThreadCount();
   {
      ThreadPool pool("lazy", 3);
      EXPECT_EQ(pool.getNumThreads(), 3u);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(processThreadCount(), before);

      TestItemRef first(new TestItem);
      pool.queueWorkItem(first.ptr());
      ASSERT_TRUE(waitUntil([&] { return first->executed.load() == 1; }));
      // One item is enough to start all three workers, not just the one that runs it.
      EXPECT_EQ(processThreadCount(), before + 3);
      // Later items reuse the same workers.
      TestItemRef second(new TestItem);
      pool.queueWorkItem(second.ptr());
      ASSERT_TRUE(waitUntil([&] { return second->executed.load() == 1; }));
      EXPECT_EQ(processThreadCount(), before + 3);
   }
   // Polled because the kernel may go on listing a thread for a moment after it has been joined.
   EXPECT_TRUE(waitUntil([&] { return processThreadCount() == before; }));

   ThreadPool unused("unused", 2);
   unused.shutdown();
   TestItemRef late(new TestItem);
   unused.queueWorkItem(late.ptr());
   std::this_thread::sleep_for(std::chrono::milliseconds(20));
   EXPECT_EQ(late->executed.load(), 0);
   EXPECT_EQ(processThreadCount(), before);
}

// waitForAllItems returns once the queue is empty; items may still be running then, so the results are
// read only after every item has said it finished.
TEST(ThreadPool, FourThousandItemsEachWriteTheirIndex)
{
   constexpr int Count = 4000;
   std::vector<std::atomic<int>> slots(Count);
   // -1 marks a slot that no item wrote; a starting value of 0 would hide a missing item 0.
   for (auto& slot : slots)
      slot.store(-1);
   std::atomic<int> finished{0};
   {
      // The pool has to be gone before sLive is read: finished is raised inside the body, when the
      // worker still holds its reference to the item.
      ThreadPool pool("items", 4);
      for (int i = 0; i < Count; ++i)
         pool.queueWorkItem(new TestItem([&, i] {
            slots[i].store(i);
            finished.fetch_add(1);
         }));
      pool.waitForAllItems(-1);
      ASSERT_TRUE(waitUntil([&] { return finished.load() == Count; }));
   }
   int wrong = 0;
   for (int i = 0; i < Count; ++i)
      wrong += slots[i].load() != i;
   EXPECT_EQ(wrong, 0);
   EXPECT_EQ(TestItem::sLive.load(), 0); // the pool's references were the only ones
}

TEST(ThreadPool, WaitForAllItemsGivesUpAfterItsTimeOut)
{
   ThreadPool pool("timeout", 1);
   Blocker blocker;
   pool.queueWorkItem(blocker.item.ptr());
   // Once the blocker has started it is off the queue, so the item queued next is what keeps the
   // queue from being empty.
   ASSERT_TRUE(waitUntil([&] { return blocker.started.load(); }));
   TestItemRef waiting(new TestItem);
   pool.queueWorkItem(waiting.ptr());
   const U32 start = Platform::getRealMilliseconds();
   pool.waitForAllItems(100);
   const U32 waited = Platform::getRealMilliseconds() - start;
   EXPECT_GE(waited, 100u);
   // Generous, so that a busy machine doesn't fail the test, yet low enough to catch a wait that
   // ignores its time-out.
   EXPECT_LT(waited, 2000u);
   EXPECT_EQ(waiting->executed.load(), 0);
   blocker.release.store(true);
   pool.waitForAllItems(-1);
   EXPECT_TRUE(waitUntil([&] { return waiting->executed.load() == 1; }));
}

TEST(ThreadPool, ForceAllMainThreadRunsTheItemInsideQueueWorkItem)
{
   ThreadPool pool("forced", 2);
   // The flag is static and applies to every pool, so it is cleared again at the end of the test.
   ThreadPool::smForceAllMainThread = true;
   std::atomic<int> ran{0};
   TestItemRef item(new TestItem([&] { ran.fetch_add(1); }));
   pool.queueWorkItem(item.ptr());
   EXPECT_EQ(ran.load(), 1);
   EXPECT_EQ(item->ranOn.load(), std::this_thread::get_id());
   // The caller's single reference reads as 2 here, so this value means the pool has kept none.
   EXPECT_EQ(item->getRefCount(), 2u); // the caller's reference, as before

   // An item handed over without a reference of the caller's is gone once it has run, as if queued.
   const int live = TestItem::sLive.load();
   pool.queueWorkItem(new TestItem([&] { ran.fetch_add(1); }));
   EXPECT_EQ(ran.load(), 2);
   EXPECT_EQ(TestItem::sLive.load(), live);
   ThreadPool::smForceAllMainThread = false;
}

// A cancelled item is dropped without execute or onCancelled, whether it was cancelled before it was
// queued or while it waited (and was re-evaluated meanwhile).
TEST(ThreadPool, ACancelledItemIsNeverExecuted)
{
   ThreadPool pool("cancel", 1);
   Blocker blocker;
   pool.queueWorkItem(blocker.item.ptr());
   ASSERT_TRUE(waitUntil([&] { return blocker.started.load(); }));

   TestItemRef before(new TestItem), during(new TestItem), kept(new TestItem);
   before->cancel.store(true);
   pool.queueWorkItem(before.ptr());
   pool.queueWorkItem(during.ptr());
   pool.queueWorkItem(kept.ptr());
   // Set while the item is certainly still queued, because the blocker occupies the only worker.
   during->cancel.store(true);
   blocker.release.store(true);
   // The kept item is the control: it shows that the worker went on taking items after the
   // release. It doesn't show that the other two have been dealt with, hence the wait and the
   // shutdown that follow.
   ASSERT_TRUE(waitUntil([&] { return kept->executed.load() == 1; }));
   pool.waitForAllItems(-1);
   // Joins the worker, so it can't still be holding a reference when the counts are read below.
   pool.shutdown();
   EXPECT_EQ(before->executed.load(), 0);
   EXPECT_EQ(during->executed.load(), 0);
   EXPECT_EQ(before->cancelledSeen.load() + during->cancelledSeen.load(), 0);
   EXPECT_EQ(before->getRefCount(), 2u); // the pool let go of them
   EXPECT_EQ(during->getRefCount(), 2u);
}

TEST(ThreadPool, CancellationPointCallsOnCancelledOnlyWhenRequested)
{
   // No pool is involved: the item is asked directly, on this thread, which makes the single
   // onCancelled call exact.
   TestItemRef item(new TestItem);
   EXPECT_FALSE(item->cancellationPoint());
   EXPECT_EQ(item->cancelledSeen.load(), 0);
   item->cancel.store(true);
   EXPECT_TRUE(item->cancellationPoint());
   EXPECT_EQ(item->cancelledSeen.load(), 1);
}

TEST(ThreadPool, ShutdownJoinsIdleWorkersAndASecondCallDoesNothing)
{
   ThreadPool pool("idle", 3);
   std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let them reach the semaphore
   pool.shutdown();
   // The count falls from 3 to 0 with the shutdown; it doesn't keep reporting the size the pool
   // was built with.
   EXPECT_EQ(pool.getNumThreads(), 0u);
   pool.shutdown();
   EXPECT_EQ(pool.getNumThreads(), 0u);
   // Items queued after shutdown wait; nothing runs them.
   TestItemRef item(new TestItem);
   pool.queueWorkItem(item.ptr());
   std::this_thread::sleep_for(std::chrono::milliseconds(20));
   EXPECT_EQ(item->executed.load(), 0);
}

TEST(ThreadPool, ShutdownWaitsForAnItemThatIsStillExecuting)
{
   ThreadPool pool("busy", 1);
   Blocker blocker;
   pool.queueWorkItem(blocker.item.ptr());
   ASSERT_TRUE(waitUntil([&] { return blocker.started.load(); }));
   // Shutdown blocks this thread until the item ends, so the release has to come from another one.
   std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      blocker.release.store(true);
   });
   pool.shutdown();
   // Read without polling: the item must already have finished when shutdown returns.
   EXPECT_EQ(blocker.item->executed.load(), 1);
   releaser.join();
}

TEST(ThreadPool, TheMainThreadDrainRunsOneItemAFrame)
{
   const U32 start = Platform::getRealMilliseconds();
   // The main-thread queue is shared by the process, so this test needs it to be empty on entry.
   ThreadPool::processMainThreadWorkItems(); // empty: returns at once
   EXPECT_LT(Platform::getRealMilliseconds() - start, 20u);

   TestItemRef items[3] = {TestItemRef(new TestItem), TestItemRef(new TestItem), TestItemRef(new TestItem)};
   items[1]->priority.store(3.0f);
   items[2]->priority.store(2.0f);
   for (TestItemRef& item : items)
      ThreadPool::queueWorkItemOnMainThread(item.ptr());
   // The priorities are 1, 3 and 2, so the items run by index as 1, 2, 0, one for each call.
   const int order[3] = {1, 2, 0};
   for (int frame = 0; frame < 3; ++frame)
   {
      ThreadPool::processMainThreadWorkItems();
      int ran = 0;
      for (TestItemRef& item : items)
         ran += item->executed.load();
      EXPECT_EQ(ran, frame + 1);
      EXPECT_EQ(items[order[frame]]->executed.load(), 1);
      EXPECT_EQ(items[order[frame]]->ranOn.load(), std::this_thread::get_id());
   }
   // One call more than there are items, to show that none is run a second time.
   ThreadPool::processMainThreadWorkItems();
   for (TestItemRef& item : items)
      EXPECT_EQ(item->executed.load(), 1);
}

// --- re-prioritising, on a queue driven by an explicit clock ---------------------------------------------

namespace
{
   typedef ThreadPool::WorkQueue Queue;

   // Empties the queue in the order a worker would take its items. The pointers returned hold no
   // reference, so the caller must keep its own TestItemRefs while it uses them.
   std::vector<TestItem*> takeAll(Queue& queue)
   {
      std::vector<TestItem*> out;
      ThreadPool::WorkItemPtr item;
      while (queue.takeNext(item))
         out.push_back(static_cast<TestItem*>(item.ptr()));
      return out;
   }
}

TEST(ThreadPoolPriorities, AnUnchangedItemIsRescheduledOneIntervalLaterWithoutMoving)
{
   // Both rounds are the same up to the last update. The look at 256 finds nothing changed and
   // sets the next for 512, so raising a from 1 to 5 goes unnoticed at 511 (b with 2 still leads)
   // and puts a first at 512.
   for (U32 secondUpdate : {511u, 512u})
   {
      SCOPED_TRACE(secondUpdate);
      TestItemRef a(new TestItem), b(new TestItem);
      a->priority.store(1.0f);
      b->priority.store(2.0f);
      Queue queue(256);
      queue.insert(1.0f, ThreadPool::WorkItemPtr(a.ptr()), 0);
      queue.insert(2.0f, ThreadPool::WorkItemPtr(b.ptr()), 0);
      queue.updatePriorities(255);
      queue.updatePriorities(256); // both unchanged: next look at 512
      a->priority.store(5.0f);
      queue.updatePriorities(secondUpdate);
      const std::vector<TestItem*> order = takeAll(queue);
      if (secondUpdate == 511)
         EXPECT_EQ(order, (std::vector<TestItem*>{b.ptr(), a.ptr()}));
      else
         EXPECT_EQ(order, (std::vector<TestItem*>{a.ptr(), b.ptr()}));
   }
}

TEST(ThreadPoolPriorities, UpdatesKeepRunningOnAClockPastItsThirtyTwoBitWrap)
{
   // Queued shortly before the 32-bit millisecond count wraps and updated after it; and 50 days into a run.
   const U64 wrap = U64(1) << 32;
   // 4,320,000,000 ms, just above the 4,294,967,296 that 32 bits can count.
   const U64 fiftyDays = U64(50) * 24 * 60 * 60 * 1000;
   // From wrap - 300 the first look is due at wrap - 44 and the update comes at exactly wrap,
   // where the low 32 bits are 0. Compared in 32 bits, the time would seem to have gone back and a
   // would stay behind b.
   for (U64 start : {wrap - 300, fiftyDays})
   {
      SCOPED_TRACE(start);
      TestItemRef a(new TestItem), b(new TestItem);
      a->priority.store(1.0f);
      b->priority.store(2.0f);
      Queue queue(256);
      queue.insert(1.0f, ThreadPool::WorkItemPtr(a.ptr()), start);
      queue.insert(2.0f, ThreadPool::WorkItemPtr(b.ptr()), start);
      a->priority.store(5.0f);
      queue.updatePriorities(start + 300); // past the first update's time, and past the wrap
      EXPECT_EQ(takeAll(queue), (std::vector<TestItem*>{a.ptr(), b.ptr()}));
   }
}

TEST(ThreadPoolPriorities, RaisingAContextsBiasReordersItsItemsAtTheirNextUpdate)
{
   // Declared before its children, and the contexts before the items that use them, so that
   // destruction runs the other way and a parent outlives what points to it.
   ThreadPool::Context parent("parent", ThreadPool::Context::ROOT_CONTEXT());
   ThreadPool::Context slow("slow", &parent), fast("fast", &parent);
   TestItemRef a(new TestItem({}, &slow)), b(new TestItem({}, &fast));
   a->priority.store(2.0f);
   b->priority.store(1.0f);

   // At 255 no item is due, so the inserted 2 and 1 still decide and a leads. At 256 the biases
   // count: a becomes 2 * 0.5 = 1 and b 1 * 3 = 3, so b moves ahead.
   for (U32 update : {255u, 256u})
   {
      SCOPED_TRACE(update);
      Queue queue(256);
      queue.insert(2.0f, ThreadPool::WorkItemPtr(a.ptr()), 0);
      queue.insert(1.0f, ThreadPool::WorkItemPtr(b.ptr()), 0);
      parent.setPriorityBias(0.5f); // through the parent: 2*0.5 vs 1*(0.5*6)
      fast.setPriorityBias(6.0f);
      EXPECT_FLOAT_EQ(fast.getAccumulatedPriorityBias(), 3.0f);
      queue.updatePriorities(update);
      const std::vector<TestItem*> order = takeAll(queue);
      if (update == 255)
         EXPECT_EQ(order, (std::vector<TestItem*>{a.ptr(), b.ptr()}));
      else
         EXPECT_EQ(order, (std::vector<TestItem*>{b.ptr(), a.ptr()}));
      // Back to neutral, so the second round also starts with priorities that match the 2 and 1 it
      // inserts.
      parent.setPriorityBias(1.0f);
      fast.setPriorityBias(1.0f);
   }
}

TEST(ThreadPoolPriorities, AnItemMovedByAnUpdateIsTakenOnce)
{
   Queue queue(256);
   std::vector<TestItemRef> items;
   for (int i = 0; i < 20; ++i)
   {
      items.emplace_back(new TestItem);
      queue.insert(1.0f, ThreadPool::WorkItemPtr(items.back().ptr()), 0);
      // Changed only after the insertion at 1, so the update at 256 has to move nearly all of
      // them; item 1 alone keeps its value.
      items.back()->priority.store(F32(i));
   }
   queue.updatePriorities(256);
   // By now the priorities are settled; a second pass over moved items must neither duplicate nor
   // lose one.
   queue.updatePriorities(512);
   const std::vector<TestItem*> order = takeAll(queue);
   // An entry left behind at an item's old place would make this more than 20.
   ASSERT_EQ(order.size(), 20u);
   for (int i = 0; i < 20; ++i)
      EXPECT_EQ(order[i], items[19 - i].ptr());
}

TEST(ThreadPoolPriorities, ContextsLinkIntoTheirParentAndUnlinkWhenDestroyed)
{
   ThreadPool::Context* root = ThreadPool::Context::ROOT_CONTEXT();
   EXPECT_STREQ(root->getName(), "ROOT");
   EXPECT_EQ(root->getParent(), nullptr);
   {
      ThreadPool::Context a("a", root), b("b", root);
      // A new context goes to the head of its parent's list, so b, made last, is the first child
      // and a follows as its sibling.
      EXPECT_EQ(root->getChildren(), &b);
      EXPECT_EQ(b.getSibling(), &a);
      TestItemRef item(new TestItem);
      EXPECT_EQ(item->getContext(), root);
   }
   // Holds only if no other context hangs below the root at this point, so a test that makes one
   // must also destroy it.
   EXPECT_EQ(root->getChildren(), nullptr);
}
