// Arithmetic in a loop of 10^7 iterations.
function loop()
{
   %sum = 0;
   for (%i = 0; %i < 10000000; %i++)
      %sum = (%sum + %i * 3) % 1000003;
   return %sum;
}
echo("loop = " @ loop());
