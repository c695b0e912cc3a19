// Named objects: N objects named Named0, Named1 ... (100,000 unless the command line gives N), then 3 N
// lookups of a name, each name three times.
enableWinConsole(true);
function named(%n)
{
   for (%i = 0; %i < %n; %i++)
      new ScriptObject("Named" @ %i);
   %found = 0;
   for (%k = 0; %k < 3 * %n; %k++)
      if (nameToID("Named" @ (%k % %n)) != -1)
         %found++;
   return %found;
}
%n = $Game::argc > 2 ? $Game::argv2 : 100000;
echo("named(" @ %n @ ") = " @ named(%n));
quit();
