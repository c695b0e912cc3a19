// Loops: for, while, do-while, break and continue, nested loops.

%line = "";
for (%i = 0; %i < 5; %i++)
   %line = %line @ %i;
echo("for: " @ %line);

%line = "";
%i = 10;
while (%i > 0)
{
   %line = %line SPC %i;
   %i -= 3;
}
echo("while:" @ %line);

// A do loop takes no ";" after its condition.
%line = "";
%i = 0;
do
{
   %line = %line @ "d" @ %i;
   %i++;
} while (%i < 3)
echo("do: " @ %line);

// A do loop runs its body once even when the condition is false from the start.
%count = 0;
do
{
   %count++;
} while (false)
echo("do once: " @ %count);

%line = "";
for (%i = 0; %i < 10; %i++)
{
   if (%i % 2)
      continue;
   if (%i > 6)
      break;
   %line = %line @ %i;
}
echo("continue and break: " @ %line);

%table = "";
for (%row = 1; %row <= 3; %row++)
{
   for (%column = 1; %column <= 3; %column++)
   {
      if (%column > %row)
         break;
      %table = %table @ %row * %column @ " ";
   }
   %table = %table @ "| ";
}
echo("nested: " @ %table);

// A float condition.
%x = 0.5;
%steps = 0;
while (%x < 4)
{
   %x = %x * 2;
   %steps++;
}
echo("float condition: " @ %x @ " after " @ %steps);

// Many iterations. Variables keep floats at 32-bit precision, so the large sum drifts.
%total = 0;
for (%i = 1; %i <= 100000; %i++)
   %total += %i;
echo("sum 1..100000 = " @ %total);

%n = 0;
for (%i = 0; %i < 100000; %i++)
   %n++;
echo("counted " @ %n);
