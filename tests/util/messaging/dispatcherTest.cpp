// The dispatcher with native listeners: delivery order and stops, queues by exact name, and listeners
// that change the queue (leave, join, delete, unregister it) while a message is being delivered.
#include "console/consoleCapture.h"
#include "core/util/hashFunction.h"
#include "util/messaging/dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
   // One log shared by all listeners, so that the order of deliveries between them can be
   // compared. It outlives each test and is cleared in SetUp.
   std::vector<std::string>& received()
   {
      static std::vector<std::string> log;
      return log;
   }

   /// Logs "<name>:<queue>:<event>:<data>" and answers `accept`; `during` runs inside the callback.
   class LoggingListener : public Dispatcher::IMessageListener
   {
   public:
      explicit LoggingListener(std::string name, bool accept = true) : mName(std::move(name)), mAccept(accept) {}

      bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override
      {
         // Logged before the action runs, so a listener that leaves during its own callback still
         // shows up. Listener B hearing "hello" with data "1" on DispQ gives "B:DispQ:hello:1".
         received().push_back(mName + ":" + queue + ":" + event + ":" + data);
         if (during)
         {
            // The action may destroy this listener: take it out first.
            std::function<void()> action = std::move(during);
            // A moved-from std::function has an unspecified value. Clearing it makes the action
            // run once, so a second message is only logged.
            during = nullptr;
            action();
         }
         return mAccept;
      }
      // The tests here send text messages only; message objects are accepted without being logged.
      bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }

      std::function<void()> during;

   private:
      std::string mName;
      bool mAccept;
   };

   class DispatcherTest : public ::testing::Test
   {
   protected:
      void SetUp() override { received().clear(); }
      // Queues belong to the dispatcher and stay registered after their listeners are gone, so
      // they would carry over into the next test. Names a test never used are harmless here.
      void TearDown() override
      {
         for (const char* queue : {"DispQ", "DispOther", "DispThird", "DispCase", "dispcase"})
            Dispatcher::unregisterMessageQueue(queue);
      }
   };
}

TEST_F(DispatcherTest, NewestListenerFirstAndARefusalStopsTheMessage)
{
   LoggingListener a("A");
   LoggingListener b("B");
   // The first listener on a name creates the queue; it needs no separate registration.
   ASSERT_TRUE(Dispatcher::registerMessageListener("DispQ", &a));
   ASSERT_TRUE(Dispatcher::registerMessageListener("DispQ", &b));
   EXPECT_TRUE(Dispatcher::isQueueRegistered("DispQ"));

   EXPECT_TRUE(Dispatcher::dispatchMessage("DispQ", "hello", "1"));
   EXPECT_EQ(received(), (std::vector<std::string>{"B:DispQ:hello:1", "A:DispQ:hello:1"}));

   LoggingListener refuser("R", false);
   ASSERT_TRUE(Dispatcher::registerMessageListener("DispQ", &refuser));
   received().clear();
   // The result tells whether delivery ran to the end. The refuser is the newest listener, so
   // neither B nor A hears this message.
   EXPECT_FALSE(Dispatcher::dispatchMessage("DispQ", "hello", "2"));
   EXPECT_EQ(received(), (std::vector<std::string>{"R:DispQ:hello:2"}));
}

TEST_F(DispatcherTest, RegisteringTwiceAndLeaving)
{
   LoggingListener a("A");
   EXPECT_TRUE(Dispatcher::registerMessageListener("DispQ", &a));
   // The second registration is refused, and the listener's own list of queues still has one
   // entry.
   EXPECT_FALSE(Dispatcher::registerMessageListener("DispQ", &a));
   EXPECT_EQ(a.getQueues().size(), 1u);

   Dispatcher::unregisterMessageListener("DispQ", &a);
   EXPECT_TRUE(a.getQueues().empty());
   // The queue remains after its last listener has left. Dispatching to it succeeds because nobody
   // refused the message.
   EXPECT_TRUE(Dispatcher::dispatchMessage("DispQ", "e", ""));
   EXPECT_TRUE(received().empty());
   // Leaving a queue one is not on, or one that does not exist, changes nothing.
   Dispatcher::unregisterMessageListener("DispQ", &a);
   Dispatcher::unregisterMessageListener("DispNoSuchQueue", &a);
   // The attempt to leave must not have created the queue either.
   EXPECT_FALSE(Dispatcher::isQueueRegistered("DispNoSuchQueue"));
}

TEST_F(DispatcherTest, UnknownQueueIsReportedAndDoesNotFail)
{
   ConsoleCapture capture;
   // An unknown queue gives a console message but still returns true, since false is the answer
   // for a refused message.
   EXPECT_TRUE(Dispatcher::dispatchMessage("DispNowhere", "e", "d"));
   EXPECT_TRUE(capture.contains("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue 'DispNowhere'"));
}

TEST_F(DispatcherTest, QueueNamesAreExact)
{
   LoggingListener upper("U");
   LoggingListener lower("L");
   Dispatcher::registerMessageListener("DispCase", &upper);
   Dispatcher::registerMessageListener("dispcase", &lower);
   Dispatcher::dispatchMessage("dispcase", "e", "");
   EXPECT_EQ(received(), (std::vector<std::string>{"L:dispcase:e:"}));
   // The listener's list keeps the spelling it registered with, although "DispCase" was registered
   // before it.
   EXPECT_EQ(std::string(lower.getQueues()[0]), "dispcase");
}

TEST_F(DispatcherTest, NamesWithTheSameHashAreDifferentQueues)
{
   // Find two names whose 32-bit hashes collide (a few hundred thousand names give several pairs).
   std::map<U32, std::string> seen;
   std::string first, second;
   // 400,000 names form about 80 billion pairs. Spread evenly over 4.3 billion hash values, that
   // gives about 19 collisions, so the loop normally stops well before its limit.
   for (U32 i = 0; i < 400000 && first.empty(); ++i)
   {
      const std::string name = "DispHash" + std::to_string(i);
      const U32 hash = hashBytes(name.data(), U32(name.size()), 0);
      // When the hash is already present, emplace keeps the old entry, so `it` leads to the
      // earlier name of the pair.
      auto [it, inserted] = seen.emplace(hash, name);
      if (!inserted)
      {
         first = it->second;
         second = name;
      }
   }
   ASSERT_FALSE(first.empty()) << "no hash collision found";

   LoggingListener a("A");
   Dispatcher::registerMessageListener(first.c_str(), &a);
   // Looking up by hash alone would find the first queue here, so the names themselves have to be
   // compared.
   EXPECT_FALSE(Dispatcher::isQueueRegistered(second.c_str()));
   LoggingListener b("B");
   EXPECT_TRUE(Dispatcher::registerMessageListener(second.c_str(), &b));
   Dispatcher::dispatchMessage(second.c_str(), "e", "");
   EXPECT_EQ(received(), (std::vector<std::string>{"B:" + second + ":e:"}));

   // These two names are not in the tear-down's list, so the test removes both queues itself.
   // Removing the first must leave its hash twin in place.
   Dispatcher::unregisterMessageQueue(first.c_str());
   EXPECT_TRUE(Dispatcher::isQueueRegistered(second.c_str()));
   Dispatcher::unregisterMessageQueue(second.c_str());
}

TEST_F(DispatcherTest, ListenersChangingTheQueueDuringDelivery)
{
   struct Case
   {
      const char* what;
      std::vector<std::string> expected; // deliveries of the first message, then of a second one
   };
   // Listeners C (newest), B, A; C's callback does the action.
   const Case cases[] = {
      {"C leaves", {"C", "B", "A", "|", "B", "A"}},
      {"C removes B", {"C", "A", "|", "C", "A"}},
      {"C deletes B", {"C", "A", "|", "C", "A"}},
      {"C adds D", {"C", "B", "A", "|", "D", "C", "B", "A"}},
      {"C unregisters the queue", {"C"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      received().clear();
      auto a = std::make_unique<LoggingListener>("A");
      auto b = std::make_unique<LoggingListener>("B");
      auto cl = std::make_unique<LoggingListener>("C");
      // Registered only in the case "C adds D". It then becomes the newest listener and comes
      // first in the second message.
      LoggingListener d("D");
      Dispatcher::registerMessageListener("DispQ", a.get());
      Dispatcher::registerMessageListener("DispQ", b.get());
      Dispatcher::registerMessageListener("DispQ", cl.get());

      const std::string what = c.what;
      LoggingListener* self = cl.get();
      // Captures by reference are enough because the action runs inside the dispatch call below,
      // while this iteration's listeners still exist.
      cl->during = [&, what, self]() {
         if (what == "C leaves")
            Dispatcher::unregisterMessageListener("DispQ", self);
         else if (what == "C removes B")
            Dispatcher::unregisterMessageListener("DispQ", b.get());
         else if (what == "C deletes B")
            b.reset();
         else if (what == "C adds D")
            Dispatcher::registerMessageListener("DispQ", &d);
         else
            Dispatcher::unregisterMessageQueue("DispQ");
      };
      // None of these changes counts as a refusal, so the result is true even when the queue
      // disappears during delivery.
      EXPECT_TRUE(Dispatcher::dispatchMessage("DispQ", "e", ""));
      // Separates the deliveries of the two messages. If the queue is gone there is no second
      // message, and the mark is taken off again.
      received().push_back("|");
      if (Dispatcher::isQueueRegistered("DispQ"))
         Dispatcher::dispatchMessage("DispQ", "e", "");
      else
         received().pop_back();

      std::vector<std::string> who;
      // "C:DispQ:e:" is cut at its first colon to "C". The mark has no colon, so find returns npos
      // and substr keeps it whole.
      for (const std::string& line : received())
         who.push_back(line.substr(0, line.find(':')));
      EXPECT_EQ(who, c.expected);
      // In the last case C has already unregistered the queue; doing it again changes nothing. In
      // each case A must have been told that it is no longer on it.
      Dispatcher::unregisterMessageQueue("DispQ");
      EXPECT_TRUE(a->getQueues().empty());
   }
}

TEST_F(DispatcherTest, ADestroyedListenerLeavesEveryQueue)
{
   auto a = std::make_unique<LoggingListener>("A");
   for (const char* queue : {"DispQ", "DispOther", "DispThird"})
      Dispatcher::registerMessageListener(queue, a.get());
   EXPECT_EQ(a->getQueues().size(), 3u);
   // Destroying the listener takes it off all three queues without any unregister call. A pointer
   // left behind would be used by the dispatches below.
   a.reset();
   for (const char* queue : {"DispQ", "DispOther", "DispThird"})
   {
      // The queues themselves stay registered, now without listeners.
      EXPECT_TRUE(Dispatcher::isQueueRegistered(queue));
      EXPECT_TRUE(Dispatcher::dispatchMessage(queue, "e", ""));
   }
   EXPECT_TRUE(received().empty());
}

TEST_F(DispatcherTest, UnregisteringAQueueTellsEveryListener)
{
   LoggingListener a("A");
   LoggingListener b("B");
   Dispatcher::registerMessageListener("DispQ", &a);
   Dispatcher::registerMessageListener("DispOther", &a);
   Dispatcher::registerMessageListener("DispQ", &b);
   Dispatcher::unregisterMessageQueue("DispQ");
   EXPECT_FALSE(Dispatcher::isQueueRegistered("DispQ"));
   EXPECT_TRUE(b.getQueues().empty());
   // Only the removed queue leaves the list of A; its other registration is untouched.
   ASSERT_EQ(a.getQueues().size(), 1u);
   EXPECT_EQ(std::string(a.getQueues()[0]), "DispOther");
}

TEST_F(DispatcherTest, MessagesFromOtherThreads)
{
   class Counter : public Dispatcher::IMessageListener
   {
   public:
      bool onMessageReceived(StringTableEntry, const char*, const char*) override
      {
         ++count; // the dispatcher lock serialises the listeners
         return true;
      }
      bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }
      // A plain int is enough because callbacks run one at a time under the lock, and the total is
      // read only after every thread has been joined.
      int count = 0;
   } counter;
   Dispatcher::registerMessageListener("DispQ", &counter);
   std::vector<std::thread> threads;
   for (int t = 0; t < 4; ++t)
      threads.emplace_back([] {
         for (int i = 0; i < 500; ++i)
            Dispatcher::dispatchMessage("DispQ", "tick", "");
      });
   for (std::thread& thread : threads)
      thread.join();
   // Four threads with 500 messages each; a lost delivery or a lost increment would leave the
   // total below 2000.
   EXPECT_EQ(counter.count, 2000);
}
