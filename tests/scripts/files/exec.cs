// exec: running script files, with their functions, and its failures.

echo("exec returns " @ exec("files/helpers/declares.cs"));
echo(fromHelper());
echo("Con::File is back to " @ $Con::File);

// With nocalls set, the file's code runs but declares no functions and calls none.
function fromHelper()
{
   return "redefined here";
}
exec("files/helpers/declares.cs", true);
echo("after a nocalls exec: " @ fromHelper());

// A compiled file's name stands for its script.
echo("exec of the .dso name: " @ exec("files/helpers/declares.cs.dso"));

// "./" is the directory of the running script.
echo("relative to this script: " @ exec("./helpers/declares.cs"));

echo("getDSOPath: " @ getDSOPath("files/helpers/declares.cs"));

echo("missing: " @ exec("files/helpers/noSuchFile.cs"));
echo("no extension: " @ exec("files/helpers/declares"));
echo("empty file: " @ exec("files/helpers/empty.cs"));
echo("done");
