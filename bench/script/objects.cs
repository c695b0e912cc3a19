// Objects: create N script objects (100,000 unless the command line gives N), then read a field of each
// and delete it, oldest first.
enableWinConsole(true);
function objects(%n)
{
   for (%i = 0; %i < %n; %i++)
      %obj[%i] = new ScriptObject() { value = %i; };
   %sum = 0;
   for (%i = 0; %i < %n; %i++)
   {
      %sum = (%sum + %obj[%i].value) % 1000003;
      %obj[%i].delete();
   }
   return %sum;
}
%n = $Game::argc > 2 ? $Game::argv2 : 100000;
echo("objects(" @ %n @ ") = " @ objects(%n));
quit();
