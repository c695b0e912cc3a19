// Each call's variables: the parameters a call binds, whatever the calls before it left in the frames
// that the interpreter reuses.

function three(%a, %b, %c)
{
   return %a @ "|" @ %b @ "|" @ %c @ "|" @ isDefined("%c");
}
function reversed(%a, %b, %c)
{
   return %c @ %b @ %a;
}
function renamed(%x, %b, %c)
{
   return %x @ %b @ %c @ isDefined("%a");
}
echo("three: " @ three(1, 2, 3) @ " / " @ three(4, 5) @ " / " @ three(6, 7, 8) @ " / " @ three());
echo("same names, other function: " @ reversed(1, 2, 3) @ " " @ renamed(4, 5, 6) @ " " @ reversed("x", "y"));

function withLocal(%a)
{
   if (%a)
      %extra = "set";
   return "[" @ %extra @ "]";
}
echo("locals of an earlier call: " @ withLocal(1) @ withLocal(0) @ withLocal(1) @ withLocal(0));

function bump(%a)
{
   %a = %a + 1;
   %a++;
   return %a;
}
function concat(%a)
{
   %a = %a @ "!";
   return %a;
}
echo("parameters changed in the call: " @ bump(1) @ " " @ bump(10) @ " " @ concat("a") @ " " @ concat(5) @ " " @
     bump(concat(7)));

function twice(%a, %a)
{
   return %a;
}
echo("a repeated parameter: " @ twice(1, 2) @ twice(3, 4) @ twice(5));

function mixed(%a, $mixedGlobal)
{
   return %a @ $mixedGlobal;
}
echo("a global parameter: " @ mixed(1, 2) @ mixed(3, 4) @ " " @ $mixedGlobal);

function nested(%a, %b)
{
   if (%a > 0)
      return nested(%a - 1, %b @ %a) @ "," @ %a @ %b;
   return "end";
}
echo("recursion: " @ nested(3, "b"));
