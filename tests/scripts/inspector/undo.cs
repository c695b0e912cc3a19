// The editors' undo actions on the manager named "EUndoManager": created objects, deleted objects and one
// inspector field edit. Ids are printed as their distance from the first object's id.
new UndoManager(EUndoManager);
new SimGroup(Shelf);
new ScriptObject(First) { note = "one"; };
$base = First.getId();
Shelf.add(First);
new ScriptObject(Second) { note = "two"; };
new ScriptObject(Third) { note = "three"; };
Shelf.add(Third);
$ids = First.getId() SPC Second.getId() SPC Third.getId();

function ScriptObject::onRemove(%this) { echo("removed " @ %this.getName()); }
function ScriptObject::onAdd(%this)
{
   $lastAdded = %this.getId();
   echo("added at +" @ (%this.getId() - $base));
}

function show(%what)
{
   %text = %what @ ":";
   for (%i = 0; %i < 3; %i++)
   {
      %id = getWord($ids, %i);
      if (isObject(%id))
         %text = %text SPC %id.getName() @ "(" @ %id.note @ ", " @ (%id.getGroup() == Shelf.getId() ? "Shelf" :
                 (%id.getGroup() == RootGroup.getId() ? "root" : "none")) @ ")";
      else
         %text = %text SPC "gone";
   }
   echo(%text);
}

echo("-- a create action of three objects");
%create = new MECreateUndoAction();
%create.addObject(First);
%create.addObject(Second);
%create.addObject(Third);
%create.addObject(NoSuchObject);
%create.addToManager(EUndoManager);
echo("its name \"" @ EUndoManager.getNextUndoName() @ "\"");
EUndoManager.undo();
show("after undo");
EUndoManager.redo();
show("after redo");
echo("ids kept: " @ (First.getId() SPC Second.getId() SPC Third.getId() $= $ids));

echo("-- a delete action");
%delete = new MEDeleteUndoAction();
echo("its name \"" @ %delete.actionName @ "\"");
%delete.deleteObject(NoSuchObject);
%delete.deleteObject(Second);
%delete.addToManager(EUndoManager);
show("after deleteObject");
EUndoManager.undo();
show("after undo");
EUndoManager.redo();
show("after redo");
EUndoManager.undo();

echo("-- an object taken out of every group comes back where new objects go");
new ScriptObject(Loner) { note = "alone"; };
RootGroup.remove(Loner);
echo("Loner's group before: \"" @ Loner.getGroup() @ "\"");
%lone = new MEDeleteUndoAction();
%lone.deleteObject(Loner);
%lone.addToManager(EUndoManager);
EUndoManager.undo();
echo("Loner back: " @ isObject(Loner) @ ", in the root group: " @ (Loner.getGroup() == RootGroup.getId()));

echo("-- a restore whose id is taken meanwhile comes back under a new one");
// Two create actions on two managers record the same object; both bring it back.
new UndoManager(SideOne);
new UndoManager(SideTwo);
new ScriptObject(Fourth) { note = "four"; };
$fourthId = Fourth.getId();
%one = new MECreateUndoAction();
%one.addObject(Fourth);
%one.addToManager(SideOne);
SideOne.undo();
SideOne.redo();
%two = new MECreateUndoAction();
%two.addObject(Fourth);
%two.addToManager(SideTwo);
SideTwo.undo();
SideOne.undo();
SideOne.redo();
echo("Fourth back under its id: " @ (Fourth.getId() == $fourthId));
SideTwo.redo();
%copy = $lastAdded;
echo("the second copy: " @ (isObject(%copy) && %copy != $fourthId) @ ", named " @ %copy.getName() @ ", note " @ %copy.note);
echo("the next object takes a fresh id: " @ (new ScriptObject().getId() != $fourthId));

echo("-- a field edit through the inspector, undone and redone");
new GuiInspector(Insp) { extent = "300 400"; };
new InspectGrouped(Edited);
Insp.inspect(Edited);
function Insp::onInspectorFieldModified(%this, %id, %field, %index, %old, %new)
{
   %action = new InspectorFieldUndoAction() { inspectorGui = %this; objectId = %id; fieldName = %field;
                                               arrayIndex = %index; fieldValue = %old; };
   %action.addToManager(EUndoManager);
}
exec("./helpers/rows.cs");
%edit = inspectorEdit(Edited, "loose");
%edit.setText("9");
eval(%edit.altCommand);
%action = EUndoManager.getUndoAction(EUndoManager.getUndoCount() - 1);
echo("loose " @ Edited.loose @ ", the action keeps \"" @ %action.fieldValue @ "\"");
EUndoManager.undo();
echo("after undo: loose " @ Edited.loose @ ", the row shows " @ %edit.getText() @ ", the action keeps \"" @ %action.fieldValue @ "\"");
EUndoManager.redo();
echo("after redo: loose " @ Edited.loose @ ", the row shows " @ %edit.getText());
EUndoManager.undo();
echo("after undo: loose " @ Edited.loose @ ", the row shows " @ %edit.getText() @ ", the action keeps \"" @ %action.fieldValue @ "\"");
echo("-- an element edit");
inspectorEdit(Edited, "   [1]").getParent().apply("55");
EUndoManager.undo();
echo("slots[1] after undo: " @ Edited.slots[1] @ ", the row shows " @ inspectorEdit(Edited, "   [1]").getText());
echo("-- an action for an object that is gone does nothing");
Edited.delete();
EUndoManager.redo();
echo("done");
