// Named events: subscribers that remove themselves, others and the event while it fires.
new EventManager(Events) { queue = "GameEvents"; };
echo("queue " @ Events.queue);
echo("register " @ Events.registerEvent("ready") SPC Events.registerEvent("READY"));
echo("registered " @ Events.isRegisteredEvent("Ready"));

new ScriptObject(First);
new ScriptObject(Second);
new ScriptObject(Third);

function First::onready(%this, %data)
{
   echo("First ready " @ %data);
   // Leaves while the event fires: it is taken out once its callback is done.
   Events.remove(%this, "ready");
}

function Second::handle(%this, %data)
{
   echo("Second handles " @ %data);
   if (%data $= "two")
      Events.subscribe(First, "ready");
}

function Third::onready(%this, %data)
{
   echo("Third ready " @ %data);
   if (%data $= "three")
      Events.unregisterEvent("ready");
}

echo("subscribe " @ Events.subscribe(First, "ready") SPC Events.subscribe(Second, "ready", "handle")
     SPC Events.subscribe(Third, "ready"));
echo("subscribe to nothing " @ Events.subscribe(First, "unheard"));
echo("subscribe nobody " @ Events.subscribe(Nobody, "ready"));
Events.dumpSubscribers("ready");

echo("post " @ Events.postEvent("ready", "one"));
Events.dumpSubscribers();
// Second subscribes First again while the event fires; the new subscriber hears it at once.
Events.postEvent("ready", "two");
Events.dumpSubscribers("ready");
// Third unregisters the event while it fires: nobody after it hears it, and it is gone.
Events.postEvent("ready", "three");
echo("registered " @ Events.isRegisteredEvent("ready"));
Events.postEvent("ready", "four");
Events.dumpEvents();

// A deleted subscriber is skipped.
Events.registerEvent("tick");
function Second::ontick(%this, %data) { echo("Second ticks " @ %data); }
function Third::ontick(%this, %data) { echo("Third ticks " @ %data); }
Events.subscribe(Second, "tick");
Events.subscribe(Third, "tick");
Second.delete();
Events.postEvent("tick", 1);
Events.removeAll(Third);
Events.postEvent("tick", 2);
echo("done");
Events.delete();
echo("queue left " @ isQueueRegistered("GameEvents"));
