// Arithmetic, comparisons and stores on variables. The interpreter runs a variable's load or store together
// with the instructions around it; every result here is the one the instructions give one by one.

// A loaded variable as the left operand of the next operation.
%a = 10;
%b = 4;
echo("10 - 4 = " @ %a - %b @ ", 4 - 10 = " @ %b - %a @ ", 10 / 4 = " @ %a / %b @ ", 4 / 10 = " @ %b / %a);
echo("10 * 4 = " @ %a * %b @ ", 10 + 4 = " @ %a + %b);
echo("undefined + 1 = " @ %undefined + 1 @ ", text \"3.5abc\" + 1 = " @ (%t = "3.5abc") + 1);

// Comparisons that decide a jump, and comparisons whose value is kept.
%results = "";
if (%a < %b) %results = %results @ "<"; else %results = %results @ "!<";
if (%a > %b) %results = %results @ " >"; else %results = %results @ " !>";
if (%a <= 10) %results = %results @ " <="; else %results = %results @ " !<=";
if (%a >= 11) %results = %results @ " >="; else %results = %results @ " !>=";
if (%a == 10) %results = %results @ " =="; else %results = %results @ " !==";
if (%a != 10) %results = %results @ " !="; else %results = %results @ " !!=";
if (%undefined < 1) %results = %results @ " undefined<1";
echo("jumps: " @ %results);
%less = %b < %a;
%sum = (%a < %b) + (%b < %a) + 5;
echo("kept: " @ %less @ " " @ %sum @ " " @ (%a == %b) @ (%a != %b));
%count = 0;
for (%x = 0.5; %x <= 3; %x += 0.5)
   %count++;
%down = 0;
while (%count > 0)
{
   %count--;
   %down++;
}
echo("loops: " @ %down @ " steps, ended at " @ %x);

// Increments and compound assignments keep the full 64-bit value, as every float store does.
%f = 16777216;
%f++;
%g = 0.1;
%g += 0.2;
%h = 1;
%h /= 3;
%h *= 3;
%k = "7 apples";
%k++;
echo("(16777216 + 1) - 16777216 = " @ %f - 16777216 @ ", 0.1 + 0.2 = " @ %g @ ", 1 / 3 * 3 = " @ %h @ ", \"7 apples\" + 1 = " @ %k);

// Integer operations on a loaded variable.
%m = -7;
%z = 0;
%s = 6;
echo("-7 % 3 = " @ %m % 3 @ ", -7 % 0 = " @ %m % %z @ ", -7 % -1 = " @ %m % -1 @ ", 3 % -7 = " @ 3 % %m);
echo("6 & 3 = " @ (%s & 3) @ ", 6 | 3 = " @ (%s | 3) @ ", 6 ^ 3 = " @ (%s ^ 3) @ ", 6 << 2 = " @ (%s << 2) @
     ", 6 >> 1 = " @ (%s >> 1) @ ", -7 >> 1 = " @ (%m >> 1) @ ", 6 << 62 >> 62 = " @ ((%s << 62) >> 62));

// A store keeps its value for an enclosing expression; only a statement's end drops it.
%p = %q = 3;
%r = (%w = 2) + 1;
%u = %v = "both";
%y = (%e = 1.5) * 2;
echo("chained: " @ %p @ " " @ %q @ " " @ %r @ " " @ %w @ " " @ %u @ " " @ %v @ " " @ %y @ " " @ %e);

// Many locals in one call, and each call's locals its own.
function manyLocals(%n)
{
   for (%i = 0; %i < %n; %i++)
      %cell[%i] = %i * 2;
   %a0 = 1; %a1 = 2; %a2 = 3; %a3 = 4; %a4 = 5; %a5 = 6; %a6 = 7; %a7 = 8; %a8 = 9; %a9 = 10;
   %b0 = 11; %b1 = 12; %b2 = 13; %b3 = 14; %b4 = 15; %b5 = 16; %b6 = 17; %b7 = 18; %b8 = 19; %b9 = 20;
   %total = %a0 + %a1 + %a2 + %a3 + %a4 + %a5 + %a6 + %a7 + %a8 + %a9 + %b0 + %b1 + %b2 + %b3 + %b4 + %b5 +
            %b6 + %b7 + %b8 + %b9;
   return %total @ " " @ %cell[%n - 1];
}
function leftovers()
{
   return "[" @ %cell[5] @ %a0 @ %total @ "]";
}
echo("200 locals: " @ manyLocals(200) @ ", then " @ leftovers() @ ", 20 locals: " @ manyLocals(20) @ ", then " @
     leftovers());
function depth(%n)
{
   %mine = %n * 10;
   if (%n > 0)
      %below = depth(%n - 1);
   return %mine @ (%below $= "" ? "" : "," @ %below);
}
echo("recursion: " @ depth(4));

// Results that go on at once: into text for a call or a return, into an integer, or from a call's result.
function half(%v)
{
   return %v / 2;
}
function textOf(%v)
{
   return %v;
}
%big = 10000000000;
%n = -7.5;
echo("as text: " @ half(%a + %b) @ " " @ half(%n - 0.25) @ " " @ textOf(%a * 0.1) @ " " @ textOf(%big * 3));
echo("to integers: " @ (%a + 3.9) % 5 @ " " @ (%n - 2) % 4 @ " " @ (%big * %big) % 10 @ " " @ -(%big * %big) % 10 @
     " " @ (%a / %z) % 3);
echo("from calls: " @ half(9) + 1 @ " " @ half(%a) * half(%b) @ " " @ textOf(17) % 5 @ " " @ textOf("x") % 5 @ " " @
     (half(3) < 2) @ " " @ textOf(-2) % 7);

// Texts written from numbers, then changed or passed on.
%t = half(10);
%t = %t @ "0";
echo("changed: " @ (half(6) @ "5") + 1 @ " " @ %t + 1 @ " " @ textOf(5 @ 5) + 1 @ " " @ textOf(half(7)) * 2 @ " " @
     call("half", 9) + 1 @ " " @ call("textOf", 12) % 5 @ " " @ strlen(half(2468)) + 1 @ " " @ getSubStr(half(90), 0, 1) + 1);

// A constant as the right operand of each operation on a local variable, its value kept and deciding a
// jump; the second pass finds the variable already looked up.
function constantRight(%v)
{
   %line = "";
   for (%pass = 0; %pass < 2; %pass++)
   {
      %jumps = "";
      if (%v == 4) %jumps = %jumps @ "==";
      if (%v != 4) %jumps = %jumps @ "!=";
      if (%v < 4) %jumps = %jumps @ "<";
      if (%v <= 4) %jumps = %jumps @ "<=";
      if (%v > 4) %jumps = %jumps @ ">";
      if (%v >= 4) %jumps = %jumps @ ">=";
      %line = %line @ (%v + 2.5) SPC (%v - 2.5) SPC (%v * 2.5) SPC (%v / 2.5) SPC
              (%v == 4) @ (%v != 4) @ (%v < 4) @ (%v <= 4) @ (%v > 4) @ (%v >= 4) SPC %jumps @ "|";
   }
   return %line;
}
echo("constant right: " @ constantRight(4) SPC constantRight(-1) SPC constantRight("x") SPC constantRight(0.1));
