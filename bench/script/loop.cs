// Arithmetic in a loop of 5,000,000 iterations.
enableWinConsole(true);
function loop()
{
   %sum = 0;
   for (%i = 0; %i < 5000000; %i++)
      %sum = (%sum + %i * 3) % 1000003;
   return %sum;
}
echo("loop = " @ loop());
quit();
