// Scheduled calls run in due-time order as simulation time passes (the runner lets ten seconds pass after
// the script): equal times in posting order, cancelled calls never, calls tied to a deleted object never.
function report(%label)
{
   echo(%label);
}

schedule(300, 0, "report", "third at 300");
schedule(100.9, 0, "report", "first at 100");
%cancelled = schedule(200, 0, "report", "cancelled");
schedule(200, 0, "report", "second at 200");
echo("pending " @ isEventPending(%cancelled) SPC getEventTimeLeft(%cancelled) SPC getScheduleDuration(%cancelled));
cancel(%cancelled);
echo("pending after cancel " @ isEventPending(%cancelled) SPC getEventTimeLeft(%cancelled));
echo("no reference " @ schedule(10, "ScheduleNobody", "report", "never"));

new ScriptObject(ScheduleOwner);
%tied = schedule(150, ScheduleOwner, "report", "owner gone");
ScheduleOwner.delete();
echo("tied pending " @ isEventPending(%tied));

// A method scheduled on an object reschedules itself.
function ScheduleTicker::step(%this)
{
   %this.count++;
   echo(%this.getName() @ " step " @ %this.count);
   if (%this.count < 3)
      %this.schedule(50, "step");
}
new ScriptObject(Ticker) {
   class = "ScheduleTicker";
   count = 0;
};
Ticker.schedule(0, "step");
echo("scheduled, nothing ran yet");

// Deleting the object cancels what is scheduled on it.
new ScriptObject(ScheduleDoomed) {
   class = "ScheduleTicker";
};
ScheduleDoomed.schedule(10, "step");
ScheduleDoomed.schedule(20, "delete");
ScheduleDoomed.schedule(30, "step");
