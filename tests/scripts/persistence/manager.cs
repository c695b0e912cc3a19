// The persistence manager's dirty list and its file-wide operations, as scripts use them.
function writeText(%file, %text)
{
   %w = new FileObject();
   %w.openForWrite(%file);
   %count = getRecordCount(%text);
   for (%i = 0; %i < %count; %i++)
      %w.writeLine(getRecord(%text, %i));
   %w.close();
   %w.delete();
}

function printFile(%file)
{
   %r = new FileObject();
   %r.openForRead(%file);
   while (!%r.isEOF())
      echo("| " @ %r.readLine());
   %r.close();
   %r.delete();
}

writeText("temp:/props.cs",
   "new ScriptObject(MKeep) {" NL
   "   size = 1;" NL
   "};" NL
   "// the next one goes" NL
   "new ScriptObject(MGone) {" NL
   "   size = 2;" NL
   "};   // gone with it" NL
   "new SimGroup(MGroup) {" NL
   "   new ScriptObject(MInner);" NL
   "};" NL
   "// end");
exec("temp:/props.cs");
// An object that no file declared.
new ScriptObject(MLoose);
MLoose.setFilename("");

%pm = new PersistenceManager();
%pm.setDirty(MLoose);
%pm.setDirty("");
%pm.setDirty(NoSuchObject);
%pm.setDirty(MKeep);
%pm.setDirty(MGone, "temp:/other.cs");
echo("count " @ %pm.getDirtyObjectCount() SPC %pm.hasDirty());
echo("first " @ (%pm.getDirtyObject(0) == MKeep.getId()) SPC "out of range " @ %pm.getDirtyObject(5));
echo("dirty " @ %pm.isDirty(MKeep) SPC %pm.isDirty(MLoose) SPC %pm.isDirty(NoSuchObject));
%pm.listDirty();
%pm.removeDirty(MGone);
echo("count " @ %pm.getDirtyObjectCount());
%pm.clearAll();
echo("count " @ %pm.getDirtyObjectCount() SPC %pm.hasDirty());

// Removing an object from its file forgets every dirty object.
%pm.setDirty(MKeep);
%pm.removeObjectFromFile(MGone);
echo("count after removal " @ %pm.getDirtyObjectCount());
%pm.removeObjectFromFile(MLoose);
%pm.removeObjectFromFile(MGone);
printFile("temp:/props.cs");

// Deleting what a file declared: its objects and their members, nothing else.
%pm.deleteObjectsFromFile("temp:/props.cs");
echo("deleted " @ isObject(MKeep) SPC isObject(MGroup) SPC isObject(MInner) SPC isObject(MGone) SPC isObject(MLoose));

// A member without a block gains one when it gets a field.
exec("temp:/props.cs");
MInner.colour = "blue";
%pm.setDirty(MInner);
%pm.saveDirtyObject(MInner);
echo("dirty after saving one " @ %pm.isDirty(MInner));
printFile("temp:/props.cs");
%pm.delete();
