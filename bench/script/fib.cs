// Recursive calls: fib(30).
enableWinConsole(true);
function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
echo("fib(30) = " @ fib(30));
quit();
