// Scheduled calls: functions and methods that run later, as simulation time passes; the last one ends
// the run.

function chime(%count)
{
   echo("   chime " @ %count @ " at " @ getSimTime() - $Schedules::start @ " ms");
   if (%count < 3)
      schedule(100, 0, "chime", %count + 1);
   else
      AmberLantern.schedule(50, "dim");
}

function Lantern::dim(%this)
{
   echo("   " @ %this.getName() @ " dims");
   schedule(50, 0, "farewell");
}

function farewell()
{
   echo("");
   echo("That is all: shutting down.");
   quit();
}

echo("Scheduled calls:");
$Schedules::start = getSimTime();
schedule(100, 0, "chime", 1);
