// Executed by variables.cs: its locals are those of the code that runs it.
%fileLocal = "inside the file";
echo("helper sees its own local: " @ %fileLocal);
$fromHelper = "set by the helper";
