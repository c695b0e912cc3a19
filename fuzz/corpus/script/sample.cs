// a sample with one of everything
%small = 254; %large = 255; %huge = 100000;
%f = 1.25; %t = 'tagged';
function Sample::run(%a, %b)
{
   %c = %a @ "x" @ %b;
   for (%i = 0; %i < 3; %i++)
      %c = %c SPC %i * 0.5;
   %c.go(%a);
   Parent::run(%a, %b);
   return %c;
}
new ScriptObject(Thing : Base, 1) { field = "v"; list[1] = 2; new ScriptObject() {}; };
if (Sample::run(1, 2) $= "") echo("never");
