// MessageForwarder: a script listener that first relays every message it receives to the queue named by
// its field "toQueue", then answers like any script listener.
#pragma once

#include "util/messaging/scriptMsgListener.h"

class MessageForwarder : public ScriptMsgListener
{
   typedef ScriptMsgListener Parent;

public:
   /// How many forwards may be nested inside one another before a loop of forwarders is assumed.
   static constexpr U32 MaxForwardDepth = 16;

   MessageForwarder();

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;

   StringTableEntry getToQueue() const { return mToQueue; }

   static void initPersistFields();

   DECLARE_CONOBJECT(MessageForwarder);

private:
   /// Whether a message from queue may go on to "toQueue": not to the queue it came from, and not deeper
   /// than MaxForwardDepth (each refusal is reported).
   bool mayForward(StringTableEntry queue) const;

   StringTableEntry mToQueue;

   static U32 smForwardDepth; ///< forwards running, across all forwarders (the dispatcher lock is held)
};
