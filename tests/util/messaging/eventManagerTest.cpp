// Event managers: events and subscriptions, delivery through the queue, and subscribers that change the
// subscriptions (or delete things) while an event is being delivered. The subscribers' callbacks are
// native console methods on their script class.
#include "console/consoleCapture.h"
#include "console/objects/scriptObject.h"
#include "console/simTestSupport.h"
#include "core/util/hashFunction.h"
#include "util/messaging/eventManager.h"
#include "util/messaging/scriptMsgListener.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace simtest;

namespace
{
   // Drives an event manager through console methods and C++ calls and judges the outcome mainly
   // from a shared log of the callbacks that ran. The fixture makes a manager on its own queue;
   // the subscribers are script objects whose methods lead to one native callback, which adds a
   // line to eventLog(). That callback then carries out commands found in a field of the object,
   // so a test can plan a change that happens in the middle of a delivery. The log lasts through a
   // test and is cleared between postings that are compared separately.
   std::string field(SimObject* object, const char* name)
   {
      const char* value = object->getDataField(ste(name), nullptr);
      return value ? value : "";
   }

   /// Logs "<name>:<method>:<data>", then does each action of the field "action" once (";"-separated):
   /// removeSelf, remove:<obj>, delete:<obj>, subscribe:<obj>, unregister, post.
   void subscriberCallback(SimObject* object, S32 argc, const char** argv)
   {
      // The object must have a name here, since a std::string cannot be built from a null pointer.
      // With fewer than three arguments the last part stays empty.
      eventLog().push_back(std::string(object->getName()) + ":" + argv[0] + ":" + (argc > 2 ? argv[2] : ""));
      // Fetched once for the whole action list, so no action on the manager may follow
      // delete:EvtMgr; the pointer would be dangling.
      EventManager* manager = dynamic_cast<EventManager*>(Sim::findObject("EvtMgr"));
      std::string actions = field(object, "action");
      // Emptied before the actions run: post can come back into this callback for the same object
      // and would repeat the list without end. It also has to happen while the object still
      // exists, as an action may delete it.
      object->setDataField(ste("action"), nullptr, "");
      while (!actions.empty())
      {
         const size_t cut = actions.find(';');
         const std::string action = actions.substr(0, cut);
         // For "removeSelf;post" cut is 10, so the first round takes "removeSelf" and leaves
         // "post"; the second finds no separator, takes the rest and ends the loop.
         actions = cut == std::string::npos ? "" : actions.substr(cut + 1);
         const size_t colon = action.find(':');
         const std::string verb = action.substr(0, colon);
         // A verb without a colon gets a null object. With one, as in "remove:EvtS0", the name
         // after position 6 is looked up; delete calls a method on the result at once, so its
         // target must exist.
         SimObject* other = colon == std::string::npos ? nullptr : Sim::findObject(action.substr(colon + 1).c_str());
         if (verb == "removeSelf")
            manager->remove(object, "ready");
         else if (verb == "remove")
            manager->remove(other, "ready");
         else if (verb == "delete")
            other->deleteObject();
         else if (verb == "subscribe")
            manager->subscribe(other, "ready");
         else if (verb == "unregister")
            manager->unregisterEvent("ready");
         else if (verb == "post")
            manager->postEvent("ready", "nested");
      }
   }

   class EventManagerTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         SimTest::SetUp();
         // onready is the method reached by a subscription to "ready" that names no method; the
         // other two are reached when a subscription asks for them by name.
         addScriptCallbacks({
            {"EvtTestListener", "onready", subscriberCallback},
            {"EvtTestListener", "handleIt", subscriberCallback},
            {"EvtTestListener", "onOther", subscriberCallback},
         });
         manager = make<EventManager>("EvtMgr");
         manager->setDataField(ste("queue"), nullptr, "EvtQueue");
      }
      void TearDown() override
      {
         // The base class goes first because the manager is not deleted here; the check then shows
         // that its queue went away along with it.
         SimTest::TearDown();
         EXPECT_FALSE(Dispatcher::isQueueRegistered("EvtQueue"));
      }

      SimObject* subscriber(const char* name) { return makeScripted<ScriptObject>(name, "EvtTestListener"); }
      /// n subscribers "EvtS0".."EvtS<n-1>" of "ready", in that order.
      void subscribers(int n)
      {
         manager->registerEvent("ready");
         for (int i = 0; i < n; ++i)
            manager->subscribe(subscriber(("EvtS" + std::to_string(i)).c_str()), "ready");
      }
      // Reduces the log to the order of the callees: "EvtS1:onready:first" becomes "EvtS1". This
      // relies on object names without a colon.
      std::vector<std::string> callees() const
      {
         std::vector<std::string> who;
         for (const std::string& line : eventLog())
            who.push_back(line.substr(0, line.find(':')));
         return who;
      }

      EventManager* manager = nullptr;
   };
}

TEST_F(EventManagerTest, EventsAndSubscriptionsFromScript)
{
   EXPECT_EQ(call(manager, {"registerEvent", "ready"}), "1");
   EXPECT_EQ(call(manager, {"isRegisteredEvent", "READY"}), "1");
   ConsoleCapture capture;
   // Registering ignores letter case, so "Ready" is a duplicate of "ready"; the message shows the
   // spelling just passed.
   EXPECT_EQ(call(manager, {"registerEvent", "Ready"}), "0");
   EXPECT_TRUE(capture.contains("EventManager::registerEvent - event Ready already registered"));

   subscriber("EvtA");
   subscriber("EvtB");
   EXPECT_EQ(call(manager, {"subscribe", "EvtA", "ready"}), "1");
   EXPECT_EQ(call(manager, {"subscribe", "EvtB", "ready", "handleIt"}), "1");
   EXPECT_EQ(call(manager, {"postEvent", "ready", "go"}), "1");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"EvtA:onready:go", "EvtB:handleIt:go"}));

   eventLog().clear();
   EXPECT_EQ(call(manager, {"postEvent", "ready"}), "1");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"EvtA:onready:", "EvtB:handleIt:"}));

   // Unknown listeners and events.
   capture.clear();
   EXPECT_EQ(call(manager, {"subscribe", "EvtNobody", "ready"}), "0");
   EXPECT_TRUE(capture.contains("EventManager::subscribe - Invalid listener."));
   EXPECT_EQ(call(manager, {"subscribe", "EvtA", "unheard"}), "0");
   EXPECT_TRUE(capture.contains("EventManager::subscribe - unheard is not a registered event."));

   call(manager, {"remove", "EvtA", "ready"});
   eventLog().clear();
   call(manager, {"postEvent", "ready", "x"});
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"EvtB:handleIt:x"}));

   call(manager, {"unregisterEvent", "READY"});
   EXPECT_EQ(call(manager, {"isRegisteredEvent", "ready"}), "0");
   eventLog().clear();
   call(manager, {"postEvent", "ready", "x"});
   EXPECT_TRUE(eventLog().empty());
}

TEST_F(EventManagerTest, EventNamesInAnotherLetterCase)
{
   manager->registerEvent("ready");
   SimObject* a = subscriber("EvtA");
   ConsoleCapture capture;
   // Postings find subscribers by the exact name; a subscription in another case is refused with a reason.
   EXPECT_FALSE(manager->subscribe(a, "READY"));
   EXPECT_TRUE(
       capture.contains("EventManager::subscribe - READY is registered as ready; subscribe to it by that name."));
   ASSERT_TRUE(manager->subscribe(a, "ready"));
   // Succeeds although nobody is called: the result tells that the message went through the queue,
   // not that a subscriber was found.
   EXPECT_TRUE(manager->postEvent("READY", "x"));
   EXPECT_TRUE(eventLog().empty());
   manager->postEvent("ready", "x");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"EvtA:onready:x"}));
}

TEST_F(EventManagerTest, RemovingAllSubscriptionsOfAListener)
{
   manager->registerEvent("ready");
   manager->registerEvent("other");
   SimObject* a = subscriber("EvtA");
   manager->subscribe(a, "ready");
   manager->subscribe(a, "ready");
   manager->subscribe(a, "other", "onOther");
   manager->postEvent("ready", "1");
   EXPECT_EQ(eventLog().size(), 2u); // one object may subscribe twice
   // Takes away one "ready" subscription of two and the single "other" one, so posting 2 still
   // logs one line and posting 3 logs none.
   call(manager, {"removeAll", "EvtA"});
   eventLog().clear();
   manager->postEvent("ready", "2");
   manager->postEvent("other", "3");
   // The first subscription to each event went.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"EvtA:onready:2"}));
}

TEST_F(EventManagerTest, SubscribersChangingSubscriptionsDuringDelivery)
{
   struct Case
   {
      const char* what;
      const char* action;            // done by EvtS1 in its first callback
      std::vector<std::string> first; // who is called by the first posting
      std::vector<std::string> second;
   };
   // When S1 removes S0, which was already called, S3 must not move into the gap at once: it would
   // land behind the walk and be skipped. The move shows in the second posting. In the nested case
   // S1 no longer counts, so the inner posting calls S0, S2, S3; back outside, S3 fills the place
   // of S1 and is called before S2. A subscription added meanwhile goes to the end and is called
   // in the same delivery.
   const Case cases[] = {
      // A record that removed itself leaves as soon as its callback returns; the last one takes its place
      // and is called next.
      {"S1 removes itself", "removeSelf", {"EvtS0", "EvtS1", "EvtS3", "EvtS2"}, {"EvtS0", "EvtS3", "EvtS2"}},
      {"S1 removes S0", "remove:EvtS0", {"EvtS0", "EvtS1", "EvtS2", "EvtS3"}, {"EvtS3", "EvtS1", "EvtS2"}},
      {"S1 removes S3", "remove:EvtS3", {"EvtS0", "EvtS1", "EvtS2"}, {"EvtS0", "EvtS1", "EvtS2"}},
      {"S1 deletes S2", "delete:EvtS2", {"EvtS0", "EvtS1", "EvtS3"}, {"EvtS0", "EvtS1", "EvtS3"}},
      {"S1 deletes itself", "delete:EvtS1", {"EvtS0", "EvtS1", "EvtS2", "EvtS3"}, {"EvtS0", "EvtS3", "EvtS2"}},
      {"S1 subscribes S0 again", "subscribe:EvtS0",
       {"EvtS0", "EvtS1", "EvtS2", "EvtS3", "EvtS0"},
       {"EvtS0", "EvtS1", "EvtS2", "EvtS3", "EvtS0"}},
      {"S1 unregisters the event", "unregister", {"EvtS0", "EvtS1"}, {}},
      {"S1 removes itself and posts again", "removeSelf;post",
       {"EvtS0", "EvtS1", "EvtS0", "EvtS2", "EvtS3", "EvtS3", "EvtS2"},
       {"EvtS0", "EvtS3", "EvtS2"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // A case needs a fresh manager and an empty log, as the log of the second posting is not
      // cleared in this loop. Calling TearDown first keeps the calls paired, since the framework
      // has already run SetUp.
      TearDown();
      SetUp();
      subscribers(4);
      Sim::findObject("EvtS1")->setDataField(ste("action"), nullptr, c.action);
      EXPECT_TRUE(manager->postEvent("ready", "first"));
      EXPECT_EQ(callees(), c.first);
      eventLog().clear();
      manager->postEvent("ready", "second");
      EXPECT_EQ(callees(), c.second);
   }
}

TEST_F(EventManagerTest, SubscribersOfDeletedObjectsAreSkipped)
{
   subscribers(3);
   // The record of the deleted object must no longer be called or listed; the dump below shows the
   // other two alone.
   Sim::findObject("EvtS1")->deleteObject();
   manager->postEvent("ready", "x");
   EXPECT_EQ(callees(), (std::vector<std::string>{"EvtS0", "EvtS2"}));
   ConsoleCapture capture;
   manager->dumpSubscribers("ready");
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"ready Subscribers", "   EvtS0 -> onready", "   EvtS2 -> onready"}));
}

TEST_F(EventManagerTest, DeletingTheManagerFromACallback)
{
   subscribers(3);
   // The manager is deleted while its own delivery is still on the call stack. The delivery has to
   // end when S1 returns, which is why S2 is not called.
   Sim::findObject("EvtS1")->setDataField(ste("action"), nullptr, "delete:EvtMgr");
   manager->postEvent("ready", "x");
   EXPECT_EQ(callees(), (std::vector<std::string>{"EvtS0", "EvtS1"}));
   EXPECT_EQ(Sim::findObject("EvtMgr"), nullptr);
   EXPECT_FALSE(Dispatcher::isQueueRegistered("EvtQueue"));
}

TEST_F(EventManagerTest, TheQueueIsSharedWithOtherListeners)
{
   // An event manager never stops a message; message objects pass it untouched.
   class Tail : public Dispatcher::IMessageListener
   {
   public:
      bool onMessageReceived(StringTableEntry, const char* event, const char*) override
      {
         eventLog().push_back(std::string("tail:") + event);
         return true;
      }
      bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }
   } tail;
   subscribers(1);
   // Registered before the manager's listener would make it run after it; the manager registered first.
   Dispatcher::registerMessageListener("EvtQueue", &tail);
   Dispatcher::unregisterMessageListener("EvtQueue", &tail);
   // Listeners are called newest first, so tail logs before the manager passes the event to EvtS0,
   // and its true answer lets the message go on.
   ASSERT_TRUE(Dispatcher::registerMessageListener("EvtQueue", &tail));
   manager->postEvent("ready", "x");
   manager->postEvent("unregistered", "y");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"tail:ready", "EvtS0:onready:x", "tail:unregistered"}));
   // tail is a local object, so the queue must let go of its address before the function ends.
   Dispatcher::unregisterMessageListener("EvtQueue", &tail);
}

TEST_F(EventManagerTest, ChangingTheQueueDropsTheEvents)
{
   subscribers(1);
   EXPECT_EQ(std::string(manager->getDataField(ste("queue"), nullptr)), "EvtQueue");
   // The old queue is given up and the events registered so far are lost, so they must be
   // registered again before further use.
   manager->setDataField(ste("queue"), nullptr, "EvtQueue2");
   EXPECT_FALSE(Dispatcher::isQueueRegistered("EvtQueue"));
   EXPECT_TRUE(Dispatcher::isQueueRegistered("EvtQueue2"));
   EXPECT_FALSE(manager->isRegisteredEvent("ready"));

   // An empty name leaves the old one in the field, although its queue is gone.
   manager->setDataField(ste("queue"), nullptr, "");
   EXPECT_FALSE(Dispatcher::isQueueRegistered("EvtQueue2"));
   EXPECT_EQ(std::string(manager->getDataField(ste("queue"), nullptr)), "EvtQueue2");
}

TEST_F(EventManagerTest, PostingWithoutAQueue)
{
   EventManager* bare = make<EventManager>();
   bare->registerEvent("ready");
   bare->subscribe(subscriber("EvtA"), "ready");
   ConsoleCapture capture;
   // Registering and subscribing work without a queue, but delivery runs through it, so the
   // existing subscriber is not called.
   EXPECT_FALSE(bare->postEvent("ready", "x"));
   EXPECT_TRUE(capture.mentions("has no queue; event ready is not posted"));
   EXPECT_TRUE(eventLog().empty());
}

TEST_F(EventManagerTest, DumpTexts)
{
   manager->registerEvent("ready");
   manager->registerEvent("other");
   SimObject* named = subscriber("EvtA");
   // Without a name to print, this subscriber shows up in the dump as "EventManager".
   ScriptObject* unnamed = make<ScriptObject>();
   manager->subscribe(named, "ready");
   manager->subscribe(unnamed, "ready", "handleIt");

   ConsoleCapture capture;
   call(manager, {"dumpEvents"});
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"EvtQueue Events", "   ready", "   other"}));
   capture.clear();
   call(manager, {"dumpSubscribers"});
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"EvtQueue Events", "ready Subscribers", "   EvtA -> onready",
                                                        "   EventManager -> handleIt", "other Subscribers"}));
   capture.clear();
   call(manager, {"dumpSubscribers", "nothing"});
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"EventManager::dumpSubscriber - nothing is not a valid event."}));
}

TEST_F(EventManagerTest, EventNamesWithTheSameHashAreDifferentEvents)
{
   // Maps a 32-bit hash to the first name that had it. 400000 names make about 80 billion pairs;
   // divided by 2^32 possible values, that is some 18 equal pairs to expect from an evenly
   // spreading hash.
   std::map<U32, std::string> seen;
   std::string first, second;
   for (U32 i = 0; i < 400000 && first.empty(); ++i)
   {
      const std::string name = "evt" + std::to_string(i);
      auto [it, inserted] = seen.emplace(hashBytes(name.data(), U32(name.size()), 0), name);
      if (!inserted)
      {
         first = it->second;
         second = name;
      }
   }
   ASSERT_FALSE(first.empty());
   manager->registerEvent(first.c_str());
   manager->registerEvent(second.c_str());
   SimObject* a = subscriber("EvtA");
   // The method is named because the default one is derived from the event name, and no callback
   // exists for a generated name.
   manager->subscribe(a, first.c_str(), "handleIt");
   manager->postEvent(second.c_str(), "x");
   EXPECT_TRUE(eventLog().empty());
   manager->postEvent(first.c_str(), "y");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"EvtA:handleIt:y"}));
}
