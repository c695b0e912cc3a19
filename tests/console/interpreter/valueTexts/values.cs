// Values crossing calls, returns, natives, fields, arrays and evaluated texts: every line printed here
// must stay the same whatever way the interpreter passes values.
function same(%v) { return %v; }
function both(%a, %b) { return %a @ "|" @ %b; }
function sum3(%a, %b, %c) { return %a + %b + %c; }
function isum(%a, %b) { return (%a | 0) + (%b | 0); }
function fib(%n) { if (%n < 2) return %n; return fib(%n - 1) + fib(%n - 2); }
function nothing(%a) { }
function count(%a, %b, %c) { return "[" @ %a @ "][" @ %b @ "][" @ %c @ "]"; }
function toGlobal($valueTextsGlobal, %b) { return $valueTextsGlobal @ "/" @ %b; }
function chain(%n) { if (%n <= 0) return 0; return chain(%n - 1) + 1; }
function Counter::add(%this, %a, %b) { return (%a + %b) % 1000; }
function Counter::self(%this) { return %this; }
function Base::who(%this, %x) { return "base" SPC %x * 2; }
function Derived::who(%this, %x) { return "derived" SPC Parent::who(%this, %x + 1); }
function lenOf(%s) { return strlen(%s); }

// Integers, floats and texts that look like numbers, handed through a call and back.
%values = "0 -0 1 -1 7 007 +5 2147483647 2147483648 -2147483648 -2147483649 4294967296 1e3 1.5 -2.25 0.1 1e20 1e-7 5abc abc" SPC
   " 5" SPC "0x10 inf nan .5 5. 1.0 100000000000";
for (%i = 0; %i < getWordCount(%values); %i++)
{
   %w = getWord(%values, %i);
   echo(%w @ " -> " @ same(%w) @ " : " @ same(%w) + 0 @ " : " @ (same(%w) | 0) @ " : " @ same(%w) * 1.5 @ " : " @
      same(%w + 1) @ " : " @ lenOf(same(%w)));
}
echo(same(" 5") @ "|" @ same(" 5") + 1 @ "|" @ strlen(same(" 5")));

// Arithmetic results crossing calls.
echo(same(1 / 3) SPC same(2 / 2) SPC same(10 / 4) SPC same(-7 % 3) SPC same(7 % -3) SPC same(1 << 31) SPC
   same((1 << 31) + 0) SPC same(2147483647 + 1) SPC same(-2147483648 - 1) SPC same(4294967296 * 2));
echo(same(9007199254740992) SPC same(9007199254740993) SPC same(9007199254740992 + 1) SPC same(0.1 + 0.2) SPC
   same(1e15 + 0.5) SPC same(-0 * 1) SPC same(0 * -1) SPC same(100000 * 100000));
echo(sum3(1, 2, 3) SPC sum3("1", "2", "3") SPC sum3(1.5, 2, "x") SPC sum3(2147483647, 1, 0) SPC
   sum3(-1, -2, -3.5) SPC isum(2147483647, 1) SPC isum(-5, 3) SPC isum("12abc", "3"));
echo(fib(15) SPC fib(15) + 1 SPC fib("10") SPC fib(10.0) SPC chain(200));
echo(both(1, 2) SPC both(1 + 1, 2 * 2) SPC both(3.5, -0.25) SPC both("", 0) SPC both(true, false));
echo(count(1) SPC count(1, 2) SPC count(1, 2, 3, 4) SPC count());
echo(toGlobal(12, 34) SPC $valueTextsGlobal SPC toGlobal(1 + 2, 5 * 5) SPC $valueTextsGlobal);
echo("[" @ nothing(5) @ "]" SPC "[" @ same() @ "]" SPC same(same(same(42))) + same(same(-42)));

// Results used as numbers, as texts, as array keys and as field values.
%x = same(41) + 1;
%y = same(41) @ 1;
$valueTextsCell[same(3), same(4) + 1] = "cell";
echo(%x SPC %y SPC $valueTextsCell3_5 SPC $valueTextsCell[3, 5] SPC $valueTextsCell[same(1 + 2), 5]);
%o = new ScriptObject() { class = Counter; };
%o.count = same(7) * 3;
%o.list[same(2)] = same(0.5) + 1;
echo(%o.count SPC %o.list2 SPC %o.list[2] SPC %o.add(5, 7) SPC %o.add(999, 2) SPC (%o.self() == %o) SPC
   %o.add("1.5", "2.25"));
%t = 0;
for (%i = 0; %i < 50; %i++)
   %t = %o.add(%t, %i % 7);
echo(%t);
%o.delete();
%d = new ScriptObject() { class = Derived; superClass = Base; };
echo(%d.who(2) SPC %d.who("2.5"));
%d.delete();

// Native functions see the texts.
echo(strlen(same(12345)) SPC getSubStr(same(123456), 2, 3) SPC mFloor(same(2.75)) SPC mFloor(same(-2.5)) SPC
   mAbs(same(-3)) SPC strcmp(same(10), same(9)) SPC (same(10) $= "10") SPC (same(1.0) $= "1") SPC
   mSqrt(same(16)) SPC getWord(same(1 SPC 2 SPC 3), 1) SPC strreplace(same(1000), "0", "o"));

// Evaluated texts and their results.
%e = eval("return same(6) * 7;");
echo(%e SPC eval("return 1 + 1;") SPC eval("return same(2) @ same(3);") SPC eval("%q = same(5); return %q + %q;"));
echo(call("same", 77) SPC call("sum3", 1, 2, 3) + 1 SPC call("both", 1.25, 3));

// Loops that carry numbers through variables and calls.
%acc = 0;
for (%i = 0; %i < 1000; %i++)
   %acc = sum3(%acc, %i % 7, 1) % 1000;
%f = 0;
for (%i = 0; %i < 10; %i++)
   %f = same(%f + 0.1);
echo(%acc SPC %f SPC (%f == 1) SPC %f - 1);
%s = "";
for (%i = -3; %i <= 3; %i++)
   %s = %s @ same(%i) @ ",";
echo(%s);

// The trace shows each call's argument texts and result.
trace(true);
same(12);
sum3(1, 2 * 3, 0.5);
toGlobal(5, 6);
trace(false);
