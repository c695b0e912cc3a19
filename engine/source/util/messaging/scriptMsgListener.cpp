// Script listeners: each dispatcher callback becomes a script method call on the object.
#include "util/messaging/scriptMsgListener.h"

#include "console/console.h"
#include "util/messaging/message.h"

IMPLEMENT_CONOBJECT(ScriptMsgListener);

ScriptMsgListener::ScriptMsgListener() : SimObject(LinkClassName | LinkSuperClassName) {}

bool ScriptMsgListener::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   return stringToBool(Con::executef5(this, "onMessageReceived", queue, event, data));
}

bool ScriptMsgListener::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   char idText[16];
   dSprintf(idText, sizeof(idText), "%d", msg ? S32(msg->getId()) : 0);
   return stringToBool(Con::executef4(this, "onMessageObjectReceived", queue, idText));
}

void ScriptMsgListener::onAddToQueue(StringTableEntry queue)
{
   // The queue is recorded before the script runs: should the script delete the object, its destructor
   // then leaves this queue too.
   Dispatcher::IMessageListener::onAddToQueue(queue);
   Con::executef3(this, "onAddToQueue", queue);
}

void ScriptMsgListener::onRemoveFromQueue(StringTableEntry queue)
{
   SimObjectPtr<ScriptMsgListener> self(this);
   Con::executef3(this, "onRemoveFromQueue", queue);
   if (!self.isNull())
      Dispatcher::IMessageListener::onRemoveFromQueue(queue);
}
