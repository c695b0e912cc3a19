// Errors in calls are reported with the script and line, and the script goes on.

missingFunction(1, 2);
echo("unknown function gives [" @ missingFunction() @ "]");
Missing::inNamespace();

// A native function checks its argument count and prints its usage.
echo("wrong count gives [" @ getVariable() @ "]");
getVariable("a", "b");

// Methods.
NoSuchObject.doSomething(1);
new ScriptObject(Thing);
Thing.noSuchMethod();
echo("unknown method gives [" @ Thing.noSuchMethod() @ "]");

// The result of a function without one.
%x = echo("void call");
function usesVoid()
{
   return echo("inside");
}
usesVoid();

// Parent:: without a parent.
function lonely()
{
   return Parent::lonely();
}
echo("no parent gives [" @ lonely() @ "]");

// A syntax error in evaluated text: the statements before the error still run.
eval("echo(\"never\"); 1 +;");
echo("after the syntax error");

// Every statement names its own line: the last of an executed file, of evaluated text, and of this file.
exec("./helpers/endsInAnError.cs");
eval("echo(\"evaluated\");\n\nmissingAtTheEndOfText();");
eval("missingFirstInText();\necho(\"second\");");
missingAtTheEndOfThisFile();
