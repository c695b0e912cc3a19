// The persistence manager edits a level file in place: comments, spacing, long lines and unrelated code
// stay, only the changed tokens change, and the edited file still runs and makes the edited objects.
%long = "";
for (%i = 0; %i < 300; %i++)
   %long = %long @ "segment" @ %i @ "-";
$notesLine = "      notes = \"" @ %long @ "\";";

function writeLevel(%file)
{
   %w = new FileObject();
   %w.openForWrite(%file);
   %w.writeLine("// A level: comments, odd spacing and long lines survive.");
   %w.writeLine("echo(\"running the level\");");
   %w.writeLine("new SimGroup(PLevel) {");
   %w.writeLine("   new ScriptObject(PCrate) {");
   %w.writeLine("      mass=10;            // kilograms");
   %w.writeLine("\tlabel   =   \"heavy \\\"oak\\\" crate\";");
   %w.writeLine($notesLine);
   %w.writeLine("   };");
   %w.writeLine("   new ScriptObject() { mass = 3; };   // unnamed");
   %w.writeLine("   new ScriptObject(PBarrel) {");
   %w.writeLine("      mass = 5;");
   %w.writeLine("   };");
   %w.writeLine("};");
   %w.writeLine("/* new ScriptObject(PCrate) { mass = 1; }; */");
   %w.close();
   %w.delete();
}

function printFile(%file)
{
   %r = new FileObject();
   %r.openForRead(%file);
   while (!%r.isEOF())
   {
      %line = %r.readLine();
      if (%line $= $notesLine)
         %line = "<the long notes line, intact>";
      echo("| " @ %line);
   }
   %r.close();
   %r.delete();
}

writeLevel("temp:/level.cs");
exec("temp:/level.cs");
%small = PLevel.getObject(1);

PCrate.mass = 12;
PCrate.label = "light \"pine\"";
PCrate.colour = "red";
%small.mass = 4;
%small.setName("PSmall");
PBarrel.delete();
PLevel.add(new ScriptObject(PLid) { mass = 1; });

%pm = new PersistenceManager();
%pm.setDirty(PLevel);
%pm.setDirty(PCrate);
%pm.setDirty(%small);
echo("dirty " @ %pm.getDirtyObjectCount());
%pm.saveDirty();
echo("dirty after saving " @ %pm.hasDirty());
printFile("temp:/level.cs");

// The edited file runs and makes the edited objects.
PLevel.delete();
exec("temp:/level.cs");
echo("crate " @ PCrate.mass SPC PCrate.label SPC PCrate.colour SPC strlen(PCrate.notes));
echo("small " @ PSmall.mass SPC (PSmall.getGroup() == PLevel.getId()));
echo("barrel " @ isObject(PBarrel));
echo("lid " @ PLid.mass SPC PLevel.getCount());

// A second round on the objects the file made: a field removed, a value back to a number.
PCrate.mass = 7;
%pm.removeField(PCrate, "colour");
%pm.removeField(PCrate, "notes");
%pm.setDirty(PCrate);
%pm.saveDirty();
printFile("temp:/level.cs");
%pm.delete();
