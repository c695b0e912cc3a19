// ConsoleLogger from script: created with a file name (and append), filtered by its level, detached and
// attached again. The files are read back with a FileObject once every logger is detached.

function show(%label, %value)
{
   echo(%label @ " = [" @ %value @ "]");
}

function dump(%name)
{
   %file = new FileObject();
   if (!%file.openForRead(%name))
      echo(%name @ ": empty");
   while (!%file.isEOF())
      echo(%name @ ": " @ %file.readLine());
   %file.delete();
}

%all = new ConsoleLogger(AllLines, "temp:/all.log");
%errors = new ConsoleLogger(ErrorLines, "temp:/errors.log");
%errors.level = "error";
show("level", %errors.level);

echo("a normal line");
warn("a warning");
error("an error");

show("attach again", %all.attach());
show("detach", %all.detach());
echo("only the error logger is attached");
error("a second error");
show("detach again", %all.detach());
%errors.delete();

echo("-- append");
%all.delete();
%appending = new ConsoleLogger(AppendingLines, "temp:/all.log", true);
echo("appended line");
%appending.delete();

echo("-- without a file name");
%unnamed = new ConsoleLogger(Unnamed);
show("created", isObject(%unnamed));

dump("temp:/all.log");
dump("temp:/errors.log");
