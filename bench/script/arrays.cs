// Arrays: a global array of N elements (100,000 unless the command line gives N), filled once and read
// ten times over: 11 N accesses.
enableWinConsole(true);
function arrays(%n)
{
   for (%i = 0; %i < %n; %i++)
      $arr[%i] = %i;
   %sum = 0;
   for (%pass = 0; %pass < 10; %pass++)
      for (%i = 0; %i < %n; %i++)
         %sum = (%sum + $arr[%i]) % 1000003;
   return %sum;
}
%n = $Game::argc > 2 ? $Game::argv2 : 100000;
echo("arrays(" @ %n @ ") = " @ arrays(%n));
quit();
