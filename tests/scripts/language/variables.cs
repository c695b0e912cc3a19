// Variables: globals ("$") are shared, locals ("%") belong to one running function or file.

$counter = 0;
function bump()
{
   $counter++;
   %local = "only in bump";
   return %local;
}
bump();
bump();
echo("global counter: " @ $counter);

%outer = "file local";
function readOuter()
{
   return "[" @ %outer @ "]";
}
echo("a function does not see the file's locals: " @ readOuter());

function recurse(%depth)
{
   %mine = "depth" @ %depth;
   if (%depth < 3)
      recurse(%depth + 1);
   return %mine;
}
echo("each call has its own locals: " @ recurse(0));

function leaves(%set)
{
   if (%set)
      %left = "from an earlier call";
   return "[" @ %left @ "]";
}
leaves(true);
echo("a new call starts without the last call's locals: " @ leaves(false));

// Names ignore case.
$MixedCase = "one";
echo("$mixedcase = " @ $mixedcase);
%Local = "two";
echo("%LOCAL = " @ %LOCAL);

// Array variables are names with the index appended.
for (%i = 0; %i < 3; %i++)
   $list[%i] = %i * 10;
echo("array: " @ $list0 SPC $list1 SPC $list[2]);
%name = "list";
$matrix[1, 2] = "cell";
echo("two indices: " @ $matrix1_2);

// eval runs in the caller's frame: it reads and writes its locals.
function useEval()
{
   %value = 5;
   eval("%value = %value * 3;");
   return %value;
}
echo("eval shares locals: " @ useEval());
eval("$evalGlobal = 7;");
echo("eval sets globals: " @ $evalGlobal);

// A file run by exec from a script shares the locals of the code that runs it.
exec("./helpers/setsFileLocal.cs");
echo("after exec: [" @ %fileLocal @ "] " @ $fromHelper);

// Undefined variables read as empty; with $Con::warnUndefinedVariables set, reading one warns.
echo("undefined: [" @ $neverSet @ "][" @ %neverSet @ "]");
$Con::warnUndefinedVariables = true;
echo("undefined again: [" @ %alsoNeverSet @ "]");
$Con::warnUndefinedVariables = false;

// Numbers stored in variables.
%int = 42;
%float = 2.5;
%text = "7 apples";
echo(%int + %float SPC %text + 1 SPC %int @ %float);
