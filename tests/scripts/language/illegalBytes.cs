// A byte that cannot begin a token (0xFF here) is a syntax error naming its file and line, wherever it
// stands, and the rest of the file is not run. The same byte inside a string or a comment is text.
// The lines are written with line feeds alone, so that the error reports show no carriage returns.
function writeScript(%name, %lines)
{
   %file = new FileObject();
   %file.openForWrite(%name);
   %text = "";
   for (%i = 0; %i < getFieldCount(%lines); %i++)
      %text = %text @ getField(%lines, %i) @ "\n";
   %file.writeLine(%text);
   %file.close();
   %file.delete();
}

writeScript("temp:/startOfLine.cs", "echo(\"line one\");" TAB "\xffecho(\"line two\");" TAB "echo(\"line three\");");
echo("start of a line: exec gives " @ exec("temp:/startOfLine.cs"));
writeScript("temp:/insideLine.cs", "echo(\"one\");" TAB "echo(\"two\");" TAB "%x = 1 \xff 2;" TAB "echo(\"four\");");
echo("inside a line: exec gives " @ exec("temp:/insideLine.cs"));
writeScript("temp:/firstByte.cs", "\xff");
echo("alone: exec gives " @ exec("temp:/firstByte.cs"));
writeScript("temp:/asText.cs", "// a comment with \xff in it" TAB "%t = \"a\xffb\";" TAB "echo(strlen(%t) SPC strpos(%t, \"b\"));");
echo("as text: exec gives " @ exec("temp:/asText.cs"));
