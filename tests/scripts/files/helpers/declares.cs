// Executed by exec.cs.
echo("declares.cs runs, Con::File is " @ $Con::File);
function fromHelper()
{
   return "defined in declares.cs";
}
