// FileObject from script: writing, appending and reading lines; CR LF, CR and LF each end one line and
// LF CR ends two; peeking; end of file; writing objects in their text form.

function show(%label, %value)
{
   echo(%label @ " = [" @ %value @ "]");
}

function readAll(%file)
{
   %lines = "";
   %count = 0;
   while (!%file.isEOF())
   {
      %lines = %lines @ "<" @ %file.readLine() @ ">";
      %count++;
   }
   return %count SPC %lines;
}

%file = new FileObject();
show("fresh isEOF", %file.isEOF());
show("fresh readLine", %file.readLine());
show("missing file", %file.openForRead("temp:/none.txt"));

echo("-- write, append, read back");
show("openForWrite", %file.openForWrite("temp:/dir/lines.txt"));
%file.writeLine("first");
%file.writeLine("");
%file.writeLine("third");
show("reading while writing", %file.readLine() @ "|" @ %file.isEOF());
%file.close();
show("openForAppend", %file.openForAppend("temp:/dir/lines.txt"));
%file.writeLine("appended");
%file.close();
show("openForRead", %file.openForRead("temp:/dir/lines.txt"));
show("lines", readAll(%file));
show("readLine at end", %file.readLine());
show("peekLine at end", %file.peekLine());
%file.writeLine("ignored while reading");
%file.close();
show("unchanged", %file.openForRead("temp:/dir/lines.txt") SPC readAll(%file));

echo("-- line ends");
%file.openForWrite("temp:/ends.txt");
// The bytes a CR LF b LF CR c CR d, then the CR LF of writeLine.
%file.writeLine("a\r\nb\n\rc\rd");
%file.close();
%file.openForRead("temp:/ends.txt");
show("lines", readAll(%file));

echo("-- peek");
%file.openForWrite("temp:/peek.txt");
%file.writeLine("one");
%file.writeLine("two");
%file.close();
%file.openForRead("temp:/peek.txt");
show("peek", %file.peekLine());
show("read", %file.readLine());
show("peek", %file.peekLine());
show("peek again", %file.peekLine());
show("read", %file.readLine());
show("isEOF", %file.isEOF());

echo("-- empty files cannot be read");
%file.openForWrite("temp:/empty.txt");
%file.close();
show("openForRead empty", %file.openForRead("temp:/empty.txt"));
show("isEOF", %file.isEOF());

echo("-- objects");
new ScriptObject(FileObjectSample)
{
   colour = "blue";
   size = 3;
};
%file.openForWrite("temp:/object.cs");
%file.writeObject(FileObjectSample, "%sample = ");
%file.writeObject(NoSuchObjectAnywhere);
%file.close();
%file.openForRead("temp:/object.cs");
// The field lines belong to the object's text form; this checks where it starts and ends and that the
// fields are in it.
show("first line", %file.readLine());
while (!%file.isEOF())
{
   %line = trim(%file.readLine());
   if (%line $= "colour = \"blue\";" || %line $= "size = \"3\";")
      show("field", %line);
   %last = %line;
}
show("last line", %last);
%file.close();
FileObjectSample.delete();

%file.delete();
