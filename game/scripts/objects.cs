// Objects: script objects with fields and methods of their class, kept in a group.

new ScriptGroup(Lanterns);

function Lantern::describe(%this)
{
   return %this.getName() @ " burns " @ %this.colour @ " for " @ %this.hours @ " hours";
}

function Lanterns::totalHours(%this)
{
   %total = 0;
   for (%i = 0; %i < %this.getCount(); %i++)
      %total += %this.getObject(%i).hours;
   return %total;
}

Lanterns.add(new ScriptObject(AmberLantern) { class = Lantern; colour = "amber"; hours = 6; });
Lanterns.add(new ScriptObject(GreenLantern) { class = Lantern; colour = "green"; hours = 4; });
Lanterns.add(new ScriptObject(VioletLantern) { class = Lantern; colour = "violet"; hours = 9; });

echo("Objects: " @ Lanterns.getCount() @ " lanterns in the group " @ Lanterns.getName());
for (%i = 0; %i < Lanterns.getCount(); %i++)
   echo("   " @ Lanterns.getObject(%i).describe());
echo("   together they burn for " @ Lanterns.totalHours() @ " hours");
echo("");
