// Queues, script listeners, forwarders and message objects driven from script.
new ScriptMsgListener(ListenerA);
new ScriptMsgListener(ListenerB);

function ListenerA::onAddToQueue(%this, %queue)
{
   echo("A joins " @ %queue);
}

function ListenerA::onRemoveFromQueue(%this, %queue)
{
   echo("A leaves " @ %queue);
}

function ListenerA::onMessageReceived(%this, %queue, %event, %data)
{
   echo("A got " @ %event @ " [" @ %data @ "] on " @ %queue);
   return true;
}

function ListenerB::onMessageReceived(%this, %queue, %event, %data)
{
   echo("B got " @ %event @ " [" @ %data @ "] on " @ %queue);
   if (%event $= "stop")
      return false;
   if (%event $= "leave")
      unregisterMessageListener(%queue, %this);
   return true;
}

echo("registered " @ isQueueRegistered("Chat"));
echo("A on Chat " @ registerMessageListener("Chat", ListenerA));
echo("B on Chat " @ registerMessageListener("Chat", ListenerB));
echo("B again " @ registerMessageListener("Chat", ListenerB));
echo("registered " @ isQueueRegistered("Chat") SPC isQueueRegistered("chat"));

// The newest listener hears first; a refusal stops the message.
echo("hello -> " @ dispatchMessage("Chat", "hello", "world"));
echo("stop -> " @ dispatchMessage("Chat", "stop"));
// Leaving while the message is delivered: A still hears it, B hears nothing more.
echo("leave -> " @ dispatchMessage("Chat", "leave", 1));
echo("after -> " @ dispatchMessage("Chat", "after", 2));
echo("nowhere -> " @ dispatchMessage("Nowhere", "e"));

// A forwarder relays first, then answers with its own script.
new MessageForwarder(Relay) { toQueue = "Chat"; };
function Relay::onMessageReceived(%this, %queue, %event, %data)
{
   echo("Relay answered " @ %event);
   return true;
}
registerMessageListener("Radio", Relay);
echo("radio -> " @ dispatchMessage("Radio", "news", "late"));

// A forwarder on the queue it forwards to would go on for ever: it is cut off.
new MessageForwarder(Echoer) { toQueue = "Loop"; };
function Echoer::onMessageReceived(%this, %queue, %event, %data)
{
   echo("Echoer answered " @ %event);
   return true;
}
registerMessageListener("Loop", Echoer);
echo("loop -> " @ dispatchMessage("Loop", "again"));
// So is a ring of forwarders, once it is nested too deep.
new MessageForwarder(RingAB) { toQueue = "RingB"; };
new MessageForwarder(RingBA) { toQueue = "RingA"; };
function RingAB::onMessageReceived(%this, %queue, %event, %data)
{
   $ringAnswers++;
   return true;
}
function RingBA::onMessageReceived(%this, %queue, %event, %data)
{
   $ringAnswers++;
   return true;
}
registerMessageListener("RingA", RingAB);
registerMessageListener("RingB", RingBA);
echo("ring -> " @ dispatchMessage("RingA", "round") @ " after " @ $ringAnswers @ " answers");

// Message objects get a message id for their delivery and go when nobody holds them.
function ListenerA::onMessageObjectReceived(%this, %queue, %msg)
{
   echo("A got a " @ %msg.getType() @ " saying " @ %msg.text);
   if (%msg.text $= "keep")
   {
      %msg.addReference();
      $kept = %msg;
   }
   return true;
}
new Message(Note) { text = "hi"; };
echo("object -> " @ dispatchMessageObject("Chat", Note));
echo("note gone " @ !isObject(Note));
%keep = new Message() { class = "Memo"; text = "keep"; };
dispatchMessageObject("Chat", %keep);
echo("kept " @ isObject($kept) @ " id in range " @ ($kept.getId() >= 1027 && $kept.getId() <= 1089));
$kept.freeReference();
echo("kept gone " @ !isObject(%keep));
echo("not a message -> " @ dispatchMessageObject("Chat", ListenerB));

unregisterMessageQueue("Chat");
echo("registered " @ isQueueRegistered("Chat"));
ListenerA.delete();
echo("radio -> " @ dispatchMessage("Radio", "quiet"));
