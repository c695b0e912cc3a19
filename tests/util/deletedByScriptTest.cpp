// Scripts that delete the object whose list native code is walking: an event manager during a delivery,
// an undo manager during an undo, listeners and their queue during a dispatch. Each case runs through the
// launcher, where a use of freed memory is a sanitizer report (and a non-zero exit).
#include "support/launcherScript.h"

#include <gtest/gtest.h>

using launchertest::ScriptCase;

TEST(DeletedByScript, TheManagerOrQueueWhileItCallsScript)
{
   const ScriptCase cases[] = {
      {"a subscriber deletes the event manager; the delivery stops there",
       R"(new EventManager(Events) { queue = "HostileQueue"; };
Events.registerEvent("ring");
new ScriptObject(Ear1) { class = Ear; };
new ScriptObject(Ear2) { class = Ear; };
Events.subscribe(Ear1, "ring");
Events.subscribe(Ear2, "ring");
function Ear::onring(%this, %data) { echo(%this.getName() @ " hears " @ %data); if (isObject(Events)) Events.delete(); }
Events.postEvent("ring", "bell");
echo("Events exists " @ isObject(Events));)",
       "Ear1 hears bell\n"
       "Events exists 0\n"},
      {"an action's undo, or the manager's onUndo, deletes the undo manager",
       R"(function Step::undo(%this) { echo("undo " @ %this.actionName); if (isObject(History)) History.delete(); }
new UndoManager(History);
for (%i = 0; %i < 3; %i++) { %a = new UndoScriptAction() { class = Step; actionName = "step" @ %i; }; %a.addToManager(History); }
History.undo();
echo("History exists " @ isObject(History));
new UndoManager(Log);
function Log::onUndo(%this) { echo("onUndo"); %this.delete(); }
%a = new UndoScriptAction(Only) { class = Step; actionName = "only"; };
%a.addToManager(Log);
Log.undo();
echo("Log exists " @ isObject(Log) @ ", Only exists " @ isObject(Only));)",
       "undo step2\n"
       "History exists 0\n"
       "onUndo\n"
       "Log exists 0, Only exists 0\n"},
      {"a listener deletes another, itself and the queue during a dispatch",
       R"(registerMessageQueue("Hostile");
for (%i = 1; %i <= 3; %i++) { new ScriptMsgListener("L" @ %i) { class = Ear; }; registerMessageListener("Hostile", "L" @ %i); }
function Ear::onMessageReceived(%this, %queue, %event, %data) {
   echo(%this.getName() @ " got " @ %event);
   if (isObject(L2)) L2.delete();
   %this.delete();
   unregisterMessageQueue(%queue);
   return true;
}
echo("dispatched " @ dispatchMessage("Hostile", "news", "x") @ ", queue left " @ isQueueRegistered("Hostile"));)",
       "L3 got news\n"
       "dispatched 1, queue left 0\n"},
   };
   for (const ScriptCase& c : cases)
      launchertest::expectOutput(c);
}
