// Message objects, script listeners and forwarders, and the dispatcher's console functions. The script
// methods of the listeners are native console methods on their script class here.
#include "console/consoleCapture.h"
#include "console/simTestSupport.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"
#include "util/messaging/messageForwarder.h"
#include "util/messaging/scriptMsgListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simtest;

namespace
{
   // Sends text messages and message objects through Dispatcher queues and checks who received
   // them, in what order, and what became of the objects afterwards. Listeners and forwarders
   // share native callbacks that log to eventLog(), may then act on a field of the receiver, and
   // return another field as their answer, which decides whether the next listener is called.
   // Queues call the newest listener first, so the order of registration in a test fixes the
   // expected log. Registration logs lines as well, hence the clearing before most dispatches.
   std::string field(SimObject* object, const char* name)
   {
      const char* value = object->getDataField(ste(name), nullptr);
      return value ? value : "";
   }

   std::string nameOf(SimObject* object)
   {
      return object->getName() ? object->getName() : "?";
   }

   /// onMessageReceived: logs "<name>:<queue>:<event>:<data>", then does the object's field "action" and
   /// answers its field "answer" ("1" when empty).
   const char* onMessageReceived(SimObject* object, S32 argc, const char** argv)
   {
      // The queue, event and data are arguments 2 to 4. A shorter call answers "0", which also
      // stops the message.
      if (argc < 5)
         return "0";
      eventLog().push_back(nameOf(object) + ":" + argv[2] + ":" + argv[3] + ":" + argv[4]);
      // Both fields are copied before the action, since "delete" destroys the object that holds
      // them; the answer is still given afterwards.
      const std::string answer = field(object, "answer");
      const std::string action = field(object, "action");
      if (action == "delete")
         object->deleteObject();
      else if (action.rfind("delete:", 0) == 0)
      {
         // rfind with position 0 matches at the start alone, so 7 and 9 are the lengths of the
         // prefixes "delete:" and "dispatch:" to cut off. A target that is already gone is
         // ignored.
         if (SimObject* other = Sim::findObject(action.substr(7).c_str()))
            other->deleteObject();
      }
      else if (action.rfind("dispatch:", 0) == 0)
         Dispatcher::dispatchMessage(action.substr(9).c_str(), "again", "");
      return Con::getReturnBuffer(answer.empty() ? "1" : answer.c_str());
   }

   const char* onMessageObjectReceived(SimObject* object, S32 argc, const char** argv)
   {
      if (argc < 4)
         return "0";
      // The message arrives as text and is found through Sim, so an unregistered or deleted one
      // would be logged as "missing".
      SimObject* msg = Sim::findObject(argv[3]);
      eventLog().push_back(nameOf(object) + ":" + argv[2] + ":object " + (msg ? nameOf(msg) : "missing"));
      if (field(object, "action") == "deleteMessage" && msg)
         msg->deleteObject();
      if (field(object, "action") == "keepMessage")
         if (Message* kept = dynamic_cast<Message*>(msg))
            kept->addReference();
      const std::string answer = field(object, "answer");
      return Con::getReturnBuffer(answer.empty() ? "1" : answer.c_str());
   }

   void onQueueChange(SimObject* object, S32 argc, const char** argv)
   {
      eventLog().push_back(nameOf(object) + ":" + argv[0] + ":" + (argc > 2 ? argv[2] : ""));
   }

   void messageScriptCallback(SimObject* object, S32, const char** argv)
   {
      eventLog().push_back(nameOf(object) + ":" + argv[0]);
   }

   class MessageTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         SimTest::SetUp();
         for (const char* ns : {"MsgTestListener", "MsgTestForwarder"})
            addScriptCallbacks({
               {ns, "onMessageReceived", onMessageReceived},
               {ns, "onMessageObjectReceived", onMessageObjectReceived},
               {ns, "onAddToQueue", onQueueChange},
               {ns, "onRemoveFromQueue", onQueueChange},
            });
         addScriptCallbacks({
            {"MsgTestMessage", "onAdd", messageScriptCallback},
            {"MsgTestMessage", "onRemove", messageScriptCallback},
         });
      }
      void TearDown() override
      {
         // Queues are found by name through static calls and belong to no test object, so one left
         // over would be seen by the next test. Names that the test did not use are passed as
         // well.
         for (const char* queue : {"MsgQ", "MsgTo", "MsgRingA", "MsgRingB"})
            Dispatcher::unregisterMessageQueue(queue);
         SimTest::TearDown();
      }
      ScriptMsgListener* listener(const char* name) { return makeScripted<ScriptMsgListener>(name, "MsgTestListener"); }
      MessageForwarder* forwarder(const char* name, const char* toQueue)
      {
         MessageForwarder* object = makeScripted<MessageForwarder>(name, "MsgTestForwarder");
         // An empty toQueue makes a forwarder that answers but passes nothing on.
         object->setDataField(ste("toQueue"), nullptr, toQueue);
         return object;
      }
   };
}

TEST_F(MessageTest, ScriptListenersAnswerThroughTheirMethods)
{
   ScriptMsgListener* a = listener("MsgLsnA");
   ScriptMsgListener* b = listener("MsgLsnB");
   // Nothing registered MsgQ before; adding the first listener creates the queue.
   EXPECT_EQ(callGlobal({"registerMessageListener", "MsgQ", "MsgLsnA"}), "1");
   EXPECT_EQ(callGlobal({"registerMessageListener", "MsgQ", "MsgLsnB"}), "1");
   // A listener can be on a queue once. The refused call must not run onAddToQueue again, as the
   // log below has one line for MsgLsnB.
   EXPECT_EQ(callGlobal({"registerMessageListener", "MsgQ", "MsgLsnB"}), "0");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgLsnA:onAddToQueue:MsgQ", "MsgLsnB:onAddToQueue:MsgQ"}));

   eventLog().clear();
   EXPECT_EQ(callGlobal({"dispatchMessage", "MsgQ", "ping"}), "1");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgLsnB:MsgQ:ping:", "MsgLsnA:MsgQ:ping:"}));

   // The truth rule of the answer: "true" in any case or a non-zero number.
   const struct
   {
      const char* answer;
      bool goesOn;
   } answers[] = {{"TRUE", true}, {"2.5", true}, {"-1", true}, {"0", false}, {"false", false}, {"yes", false}};
   // MsgLsnB is asked first and MsgLsnA answers "1", so the answer of MsgLsnB alone decides: two
   // log lines when it lets the message go on, one when it stops it.
   for (const auto& c : answers)
   {
      SCOPED_TRACE(c.answer);
      b->setDataField(ste("answer"), nullptr, c.answer);
      eventLog().clear();
      EXPECT_EQ(Dispatcher::dispatchMessage("MsgQ", "ping", "x"), c.goesOn);
      EXPECT_EQ(eventLog().size(), c.goesOn ? 2u : 1u);
   }

   eventLog().clear();
   callGlobal({"unregisterMessageListener", "MsgQ", "MsgLsnA"});
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgLsnA:onRemoveFromQueue:MsgQ"}));
   EXPECT_TRUE(a->getQueues().empty());
}

TEST_F(MessageTest, ConsoleFunctionsRefuseObjectsThatAreNoListeners)
{
   make<SimObject>("MsgPlainObject");
   ConsoleCapture capture;
   EXPECT_EQ(callGlobal({"registerMessageListener", "MsgQ", "MsgPlainObject"}), "0");
   EXPECT_TRUE(
       capture.contains("registerMessageListener - Unable to find listener object, not an IMessageListener ?!"));
   callGlobal({"unregisterMessageListener", "MsgQ", "MsgNoSuchObject"});
   EXPECT_TRUE(
      capture.contains("unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!"));
   EXPECT_EQ(callGlobal({"dispatchMessageObject", "MsgQ", "MsgPlainObject"}), "0");
   EXPECT_TRUE(capture.contains("dispatchMessageObject - Unable to find message object"));

   // The refused registration above did not create the queue on the side.
   EXPECT_EQ(callGlobal({"isQueueRegistered", "MsgQ"}), "0");
   callGlobal({"registerMessageQueue", "MsgQ"});
   EXPECT_EQ(callGlobal({"isQueueRegistered", "MsgQ"}), "1");
   callGlobal({"unregisterMessageQueue", "MsgQ"});
   EXPECT_EQ(callGlobal({"isQueueRegistered", "MsgQ"}), "0");
}

TEST_F(MessageTest, AListenerThatDeletesItselfWhileReceiving)
{
   ScriptMsgListener* a = listener("MsgLsnA");
   ScriptMsgListener* b = listener("MsgLsnB");
   Dispatcher::registerMessageListener("MsgQ", a);
   Dispatcher::registerMessageListener("MsgQ", b);
   // MsgLsnB is the newest and so goes first. The dispatcher must not touch it after its callback
   // returns, yet must still honour its answer "1" and go on to MsgLsnA. The log holds no
   // onRemoveFromQueue line, so deletion takes it off the queue without calling that method.
   b->setDataField(ste("action"), nullptr, "delete");
   eventLog().clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage("MsgQ", "e", "d"));
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgLsnB:MsgQ:e:d", "MsgLsnA:MsgQ:e:d"}));
   EXPECT_EQ(Sim::findObject("MsgLsnB"), nullptr);
   eventLog().clear();
   Dispatcher::dispatchMessage("MsgQ", "e", "d");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgLsnA:MsgQ:e:d"}));
}

TEST_F(MessageTest, MessageObjectsGetMessageIdsAndAreFreedAfterDelivery)
{
   ScriptMsgListener* a = listener("MsgLsnA");
   Dispatcher::registerMessageListener("MsgQ", a);
   eventLog().clear();

   Message* msg = new Message;
   msg->assignName("MsgFirst");
   // Dispatching registers the message and gives it its id. The pointer must not be used after
   // this call, because without a reference the message is deleted when delivery ends.
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("MsgQ", msg));
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgLsnA:MsgQ:object MsgFirst"}));
   // Nobody held a reference: the message is gone, and its id is free again.
   EXPECT_EQ(Sim::findObject("MsgFirst"), nullptr);
   EXPECT_EQ(Message::getNextMessageID(), SimObjectId(MessageObjectIdFirst));

   // A listener that keeps a reference keeps the message, registered under the first message id.
   a->setDataField(ste("action"), nullptr, "keepMessage");
   Message* kept = new Message;
   kept->assignName("MsgKept");
   Dispatcher::dispatchMessageObject("MsgQ", kept);
   ASSERT_EQ(Sim::findObject("MsgKept"), kept);
   EXPECT_EQ(kept->getId(), SimObjectId(MessageObjectIdFirst));
   // The one reference is the listener's; dispatching leaves none of its own behind. Freeing it
   // through the console deletes the message.
   EXPECT_EQ(kept->getRefCount(), 1);
   EXPECT_EQ(Message::getNextMessageID(), SimObjectId(MessageObjectIdFirst + 1));
   call(kept, {"freeReference"});
   EXPECT_EQ(Sim::findObject("MsgKept"), nullptr);
}

TEST_F(MessageTest, NoMessageIdLeft)
{
   ScriptMsgListener* a = listener("MsgLsnA");
   Dispatcher::registerMessageListener("MsgQ", a);
   std::vector<SimObject*> holders;
   for (SimObjectId id = MessageObjectIdFirst; id <= MessageObjectIdLast; ++id)
   {
      if (Sim::findObjectById(id))
         continue;
      SimObject* holder = new SimObject;
      ASSERT_TRUE(holder->registerObjectId(id));
      holders.push_back(holder);
   }
   // The value -1, cast to the id type, stands for no free id.
   EXPECT_EQ(Message::getNextMessageID(), SimObjectId(-1));

   ConsoleCapture capture;
   // Drops the onAddToQueue line, so that an empty log below proves that MsgLsnA was not called
   // with the unregistered message.
   eventLog().clear();
   EXPECT_FALSE(Dispatcher::dispatchMessageObject("MsgQ", new Message));
   EXPECT_TRUE(capture.contains(
      "dispatchMessageObject: Message was not registered and no more object IDs are available for messages"));
   EXPECT_TRUE(eventLog().empty());
   // Gives the whole id range back; the holders were made with new, not through the fixture.
   for (SimObject* holder : holders)
      holder->deleteObject();
}

TEST_F(MessageTest, AMessageDeletedByAListenerEndsItsDelivery)
{
   ScriptMsgListener* a = listener("MsgLsnA");
   ScriptMsgListener* b = listener("MsgLsnB");
   Dispatcher::registerMessageListener("MsgQ", a);
   Dispatcher::registerMessageListener("MsgQ", b);
   b->setDataField(ste("action"), nullptr, "deleteMessage");
   eventLog().clear();
   Message* msg = new Message;
   msg->assignName("MsgDoomed");
   // MsgLsnB answers "1", which would normally pass the message on; MsgLsnA is left out because
   // the object no longer exists. msg is dangling after this call.
   Dispatcher::dispatchMessageObject("MsgQ", msg);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgLsnB:MsgQ:object MsgDoomed"}));
   EXPECT_EQ(Sim::findObject("MsgDoomed"), nullptr);
}

TEST_F(MessageTest, MessageTypeAndScriptCallbacks)
{
   Message* plain = make<Message>();
   EXPECT_EQ(call(plain, {"getType"}), "Message");

   eventLog().clear();
   Message* typed = new Message;
   // Name and script class are set before registerObject so that onAdd is found and can log the
   // name.
   typed->assignName("MsgTyped");
   typed->setClassNamespace("MsgTestMessage");
   ASSERT_TRUE(typed->registerObject());
   EXPECT_EQ(call(typed, {"getType"}), "MsgTestMessage");
   call(typed, {"addReference"});
   EXPECT_EQ(typed->getRefCount(), 1);
   // The count falls from 1 to 0, which deletes the message and runs onRemove.
   call(typed, {"freeReference"});
   EXPECT_EQ(Sim::findObject("MsgTyped"), nullptr);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgTyped:onAdd", "MsgTyped:onRemove"}));
}

TEST_F(MessageTest, ForwarderRelaysFirstThenAnswers)
{
   ScriptMsgListener* target = listener("MsgTarget");
   Dispatcher::registerMessageListener("MsgTo", target);
   MessageForwarder* plain = forwarder("MsgFwdPlain", "");
   MessageForwarder* relay = forwarder("MsgFwdRelay", "MsgTo");
   EXPECT_EQ(std::string(relay->getToQueue()), "MsgTo");
   Dispatcher::registerMessageListener("MsgQ", plain);
   // Registered last, so it is called first and relays to MsgTarget before it answers itself;
   // MsgFwdPlain comes last.
   Dispatcher::registerMessageListener("MsgQ", relay);

   eventLog().clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage("MsgQ", "e", "d"));
   EXPECT_EQ(eventLog(),
             (std::vector<std::string>{"MsgTarget:MsgTo:e:d", "MsgFwdRelay:MsgQ:e:d", "MsgFwdPlain:MsgQ:e:d"}));

   // The relay's result does not matter; the forwarder's own answer does.
   target->setDataField(ste("answer"), nullptr, "0");
   eventLog().clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage("MsgQ", "e", "d"));
   EXPECT_EQ(eventLog().size(), 3u);

   Message* msg = new Message;
   msg->assignName("MsgRelayed");
   eventLog().clear();
   // The inner delivery on MsgTo ends first and must not free the message, although no listener
   // keeps a reference: both forwarders still look it up afterwards and would log "missing".
   Dispatcher::dispatchMessageObject("MsgQ", msg);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgTarget:MsgTo:object MsgRelayed",
                                                   "MsgFwdRelay:MsgQ:object MsgRelayed",
                                                   "MsgFwdPlain:MsgQ:object MsgRelayed"}));
}

TEST_F(MessageTest, ForwardingLoopsAreCutOff)
{
   // A forwarder on its own target queue.
   MessageForwarder* self = forwarder("MsgFwdSelf", "MsgQ");
   Dispatcher::registerMessageListener("MsgQ", self);
   ConsoleCapture capture;
   eventLog().clear();
   // The forward to its own queue is left out with a message, but the forwarder still answers, so
   // one line is logged.
   EXPECT_TRUE(Dispatcher::dispatchMessage("MsgQ", "e", ""));
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgFwdSelf:MsgQ:e:"}));
   EXPECT_TRUE(capture.mentions("forwards queue 'MsgQ' to itself"));

   // A ring of two: each message goes round until the nesting limit, then stops with an error.
   MessageForwarder* ab = forwarder("MsgFwdAB", "MsgRingB");
   MessageForwarder* ba = forwarder("MsgFwdBA", "MsgRingA");
   Dispatcher::registerMessageListener("MsgRingA", ab);
   Dispatcher::registerMessageListener("MsgRingB", ba);
   capture.clear();
   eventLog().clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage("MsgRingA", "e", ""));
   // A forwarder logs after its nested forward returns. With a limit of 2, MsgFwdAB would forward,
   // MsgFwdBA would forward, and MsgFwdAB would be refused and just answer: 3 lines, the limit
   // plus one.
   EXPECT_EQ(eventLog().size(), size_t(MessageForwarder::MaxForwardDepth + 1));
   EXPECT_TRUE(capture.mentions("a loop of forwarders"));

   Message* msg = new Message;
   capture.clear();
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("MsgRingA", msg));
   EXPECT_TRUE(capture.mentions("a loop of forwarders"));
}

TEST_F(MessageTest, AForwarderDeletedByTheQueueItFeeds)
{
   ScriptMsgListener* target = listener("MsgTarget");
   Dispatcher::registerMessageListener("MsgTo", target);
   ScriptMsgListener* after = listener("MsgAfter");
   Dispatcher::registerMessageListener("MsgQ", after);
   MessageForwarder* relay = forwarder("MsgFwdRelay", "MsgTo");
   Dispatcher::registerMessageListener("MsgQ", relay);
   // Registered in reverse of the calling order: MsgBefore, then the relay, then MsgAfter.
   ScriptMsgListener* before = listener("MsgBefore");
   Dispatcher::registerMessageListener("MsgQ", before);
   // The target deletes the relay while the relay is forwarding to it; the relay's own answer is then
   // skipped and the message goes on to the listener after it.
   target->setDataField(ste("action"), nullptr, "delete:MsgFwdRelay");
   eventLog().clear();
   // The relay is destroyed while its receiving method is still on the call stack, so after the
   // nested dispatch it may not touch its members.
   EXPECT_TRUE(Dispatcher::dispatchMessage("MsgQ", "e", ""));
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"MsgBefore:MsgQ:e:", "MsgTarget:MsgTo:e:", "MsgAfter:MsgQ:e:"}));
   EXPECT_EQ(Sim::findObject("MsgFwdRelay"), nullptr);
}

TEST_F(MessageTest, ListenersAreTakenOffTheirQueuesWhenDeleted)
{
   ScriptMsgListener* a = listener("MsgLsnA");
   for (const char* queue : {"MsgQ", "MsgTo", "MsgRingA"})
      Dispatcher::registerMessageListener(queue, a);
   EXPECT_EQ(a->getQueues().size(), 3u);
   // Deletion has to clear all three queues; one missed would leave the dispatcher calling a
   // destroyed object.
   a->deleteObject();
   eventLog().clear();
   for (const char* queue : {"MsgQ", "MsgTo", "MsgRingA"})
      Dispatcher::dispatchMessage(queue, "e", "");
   EXPECT_TRUE(eventLog().empty());
}
