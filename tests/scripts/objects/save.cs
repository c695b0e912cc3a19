// A tree saved to a file and executed back is the same tree: names, classes, fields (quotes and line
// breaks escaped), internal names, members in order, and datablocks.
function SaveClass::onAdd(%this, %id)
{
   echo("onAdd " @ %this.getName());
}

datablock SimDataBlock(SaveData) {
   speed = "1.5";
};
new SimGroup(SaveTop) {
   new ScriptObject(SaveFirst) {
      class = "SaveClass";
      note = "say \"hi\"\nand bye";
      count = 3;
   };
   new SimGroup(SaveInner) {
      new SimObject() {
         internalName = "anonymous";
         path = "a\\b";
      };
      new SimObject(SaveSecond);
   };
};

echo("saved " @ SaveTop.save("temp:/tree.cs"));
echo("saved datablock " @ SaveData.save("temp:/data.cs"));
SaveTop.delete();
SaveData.delete();
echo("gone " @ isObject(SaveTop) SPC isObject(SaveFirst) SPC isObject(SaveData));

echo("exec " @ exec("temp:/tree.cs"));
echo("exec datablock " @ exec("temp:/data.cs"));
echo("top " @ SaveTop.getCount() SPC SaveTop.getFullCount());
echo("first " @ SaveFirst.getClassNamespace() SPC SaveFirst.count);
echo(SaveFirst.note);
echo("order " @ (SaveTop.getObject(0) == SaveFirst.getId()) SPC (SaveInner.getObject(1) == SaveSecond.getId()));
%anonymous = SaveInner.getObject(0);
echo("anonymous " @ %anonymous.getName() @ "|" @ %anonymous.internalName SPC %anonymous.path);
echo("datablock " @ SaveData.speed SPC (SaveData.getGroup() == DataBlockGroup.getId()));

// The tree read back saves and reads back the same again.
echo("saved again " @ SaveTop.save("temp:/tree2.cs"));
SaveTop.delete();
echo("exec again " @ exec("temp:/tree2.cs"));
echo("top " @ SaveTop.getCount() SPC SaveTop.getFullCount() SPC SaveFirst.count SPC SaveInner.getObject(0).internalName);

// Both saved texts are the same, line for line.
function saveReadAll(%file)
{
   %reader = new FileObject();
   %reader.openForRead(%file);
   %text = "";
   while (!%reader.isEOF())
      %text = %text @ %reader.readLine() @ "|";
   %reader.close();
   %reader.delete();
   return %text;
}
%before = saveReadAll("temp:/tree.cs");
%after = saveReadAll("temp:/tree2.cs");
echo("same text " @ (%before $= %after) SPC (strlen(%before) > 100));

// Saving into a file that holds other text replaces only the marked block.
%writer = new FileObject();
%writer.openForWrite("temp:/mixed.cs");
%writer.writeLine("echo(\"text before\");");
%writer.writeLine("//--- OBJECT WRITE BEGIN ---");
%writer.writeLine("echo(\"old block\");");
%writer.writeLine("//--- OBJECT WRITE END ---");
%writer.writeLine("echo(\"text after\");");
%writer.close();
%writer.delete();
SaveSecond.save("temp:/mixed.cs");
SaveSecond.delete();
exec("temp:/mixed.cs");
echo("second back " @ isObject(SaveSecond) SPC (SaveSecond.getGroup() == RootGroup.getId()));

