// ScriptMsgListener: a dispatcher listener whose answers come from its script methods "onMessageReceived",
// "onMessageObjectReceived", "onAddToQueue" and "onRemoveFromQueue".
#pragma once

#include "console/objects/simObject.h"
#include "util/messaging/dispatcher.h"

class ScriptMsgListener : public SimObject, public virtual Dispatcher::IMessageListener
{
   typedef SimObject Parent;

public:
   ScriptMsgListener();

   /// The script's answer: true for "true" in any case or a non-zero number; anything else stops the message.
   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;
   void onAddToQueue(StringTableEntry queue) override;
   void onRemoveFromQueue(StringTableEntry queue) override;

   DECLARE_CONOBJECT(ScriptMsgListener);
};
