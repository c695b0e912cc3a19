// Function calls: 1,000,000 calls of a three-argument function.
enableWinConsole(true);
function add3(%a, %b, %c)
{
   return %a + %b + %c;
}
function calls()
{
   %total = 0;
   for (%i = 0; %i < 1000000; %i++)
      %total = add3(%total, %i % 7, 1) % 1000;
   return %total;
}
echo("calls = " @ calls());
quit();
