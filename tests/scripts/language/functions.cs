// Functions: parameters, results, recursion, and how missing and extra arguments bind.

function add(%a, %b)
{
   return %a + %b;
}
echo("add: " @ add(2, 3) @ " " @ add(1.5, 2.25));

function describe(%first, %second)
{
   echo("first=[" @ %first @ "] second=[" @ %second @ "]");
}
describe("one");
describe("one", "two", "three");

function noResult()
{
   %x = 1;
}
echo("no result: [" @ noResult() @ "]");

function earlyReturn(%n)
{
   if (%n > 0)
      return "positive";
   return;
}
echo("early: " @ earlyReturn(5) @ " [" @ earlyReturn(-5) @ "]");

function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
echo("fib(20) = " @ fib(20));

function factorial(%n)
{
   return %n <= 1 ? 1 : %n * factorial(%n - 1);
}
// Products are floats, printed with "%g": six significant digits.
echo("10! = " @ factorial(10));

// Mutual recursion through functions declared later in the file.
function isEven(%n)
{
   return %n == 0 ? true : isOdd(%n - 1);
}
function isOdd(%n)
{
   return %n == 0 ? false : isEven(%n - 1);
}
echo("isEven(10) " @ isEven(10) @ ", isOdd(7) " @ isOdd(7));

// A parameter named with "$" binds a global.
function setGlobal($shared, %local)
{
   %local = "changed";
}
setGlobal("from argument", "x");
echo("global parameter: " @ $shared);

// Redefinition replaces the function for every later call.
function version() { return 1; }
echo("version " @ version());
function version() { return 2; }
echo("version " @ version());

// Namespace functions.
function Tools::square(%x)
{
   return %x * %x;
}
echo("Tools::square(7) = " @ Tools::square(7));

// Results used as numbers, strings and conditions.
function three() { return 3; }
%sum = three() + three();
echo("sum " @ %sum);
if (three() == 3)
   echo("condition from a call");
echo("as text: " @ three() @ three());

// call() and a function name in a variable.
%name = "add";
echo("call: " @ call(%name, 40, 2));
echo("call with no arguments: [" @ call("noResult") @ "]");

// A call whose function does not exist yet warns, and finds the function once it is declared.
function callsLater()
{
   return later();
}
echo("before: [" @ callsLater() @ "]");
function later()
{
   return "now defined";
}
echo("after: " @ callsLater());
