// Message forwarders: relays to another queue, guarded against forwarding loops.
#include "util/messaging/messageForwarder.h"

#include "console/consoleTypes.h"
#include "util/messaging/message.h"

IMPLEMENT_CONOBJECT(MessageForwarder);

U32 MessageForwarder::smForwardDepth = 0;

MessageForwarder::MessageForwarder() : mToQueue(StringTable::EmptyString()) {}

void MessageForwarder::initPersistFields()
{
   addField("toQueue", TypeCaseString, Offset(mToQueue, MessageForwarder), "Queue to forward to");
   Parent::initPersistFields();
}

bool MessageForwarder::mayForward(StringTableEntry queue) const
{
   const char* who = getName() ? getName() : getIdString();
   // A forwarder on the queue it forwards to would receive its own relay again, without end; so would a
   // ring of forwarders, which shows as forwards nested ever deeper.
   if (mToQueue == queue)
   {
      Con::errorf("MessageForwarder - %s forwards queue '%s' to itself; the message is not forwarded", who,
                  queue);
      return false;
   }
   if (smForwardDepth >= MaxForwardDepth)
   {
      Con::errorf("MessageForwarder - %s: forwarding from '%s' to '%s' is nested %u deep, a loop of "
                  "forwarders; the message is not forwarded",
                  who, queue, mToQueue, smForwardDepth);
      return false;
   }
   return true;
}

bool MessageForwarder::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   if (mToQueue && mToQueue[0] && mayForward(queue))
   {
      SimObjectPtr<MessageForwarder> self(this);
      ++smForwardDepth;
      Dispatcher::dispatchMessage(mToQueue, event, data);
      --smForwardDepth;
      // A listener on the other queue may have deleted this forwarder; the message goes on to the others.
      if (self.isNull())
         return true;
   }
   return Parent::onMessageReceived(queue, event, data);
}

bool MessageForwarder::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   if (mToQueue && mToQueue[0] && mayForward(queue))
   {
      SimObjectPtr<MessageForwarder> self(this);
      SimObjectPtr<Message> heldMsg(msg);
      ++smForwardDepth;
      Dispatcher::dispatchMessageObject(mToQueue, msg);
      --smForwardDepth;
      if (self.isNull() || heldMsg.isNull())
         return true;
   }
   return Parent::onMessageObjectReceived(queue, msg);
}
