// The apply path of a row, refreshing, and what an inspector does when its target goes.
new GuiInspector(Insp) { extent = "300 400"; };
new InspectGrouped(Target);
$targetId = Target.getId();

function Insp::onInspectorFieldModified(%this, %id, %field, %index, %old, %new)
{
   echo("onInspectorFieldModified " @ (%id == $targetId ? "target" : %id) @ " " @ %field @ " " @ %index @
        " \"" @ %old @ "\" -> \"" @ %new @ "\"");
   if (%index $= "(null)")
      echo("  the object still holds \"" @ $targetId.getFieldValue(%field) @ "\"");
}

// The edit control of a row is named after its class, the target and the row's caption.
exec("./helpers/rows.cs");
function editOf(%caption)
{
   return inspectorEdit($targetId, %caption);
}

// Types into a row's edit control and presses Return there.
function typeInto(%caption, %text)
{
   %edit = editOf(%caption);
   %edit.setText(%text);
   eval(%edit.altCommand);
   echo("after \"" @ %text @ "\" into " @ %caption @ ": the row shows \"" @ %edit.getText() @ "\"");
}

Insp.inspect(Target);
echo("-- a changed value is reported between the hooks, then written");
typeInto("loose", "9");
echo("loose is " @ Target.loose);
echo("-- the same text again reports nothing but re-reads");
typeInto("loose", "9");
echo("-- an element of a fixed array");
editOf("   [2]").getParent().apply("42");
echo("slots: " @ Target.slots[0] SPC Target.slots[1] SPC Target.slots[2] SPC Target.slots[3]);
echo("-- a text differing only in letter case is a change");
typeInto("tint", "RED");
echo("tint is " @ Target.tint);
echo("-- a text the field does not keep as typed shows the field's own text");
// (Whole numbers edit in a slider box, which cleans up typed text itself: the row's apply takes it as is.)
editOf("loose").getParent().apply("12abc");
echo("after \"12abc\" into loose: the row shows \"" @ editOf("loose").getText() @ "\"");
echo("-- getData of a row");
echo("getData: " @ editOf("loose").getParent().getData());

echo("-- inspecting the same object again keeps every group and row");
%before = Insp.getObject(0).getId() SPC editOf("loose").getParent().getId();
Target.loose = 77;
Insp.inspect(Target);
%after = Insp.getObject(0).getId() SPC editOf("loose").getParent().getId();
echo("same objects: " @ (%before $= %after) @ ", shows " @ editOf("loose").getText());
Target.loose = 78;
Insp.refresh();
echo("after refresh it shows " @ editOf("loose").getText());

echo("-- apply and setName on the target");
Insp.apply();
Insp.setName("Renamed");
echo("the target is named " @ $targetId.getName());

echo("-- a stale id warns, a name does not; both clear");
Insp.inspect(987654);
echo("groups after a stale id: " @ Insp.getCount() @ ", target \"" @ Insp.getInspectObject() @ "\"");
Insp.inspect(Renamed);
Insp.inspect(NoSuchObject);
echo("groups after an unknown name: " @ Insp.getCount());
Insp.inspect(-3);

echo("-- deleting the target empties the inspector at once");
Insp.inspect(Renamed);
echo("groups while inspecting: " @ Insp.getCount());
Renamed.delete();
echo("groups after the delete: " @ Insp.getCount() @ ", target \"" @ Insp.getInspectObject() @ "\"");

echo("-- a row deleted by script leaves its group's rows; inspecting again re-reads the others");
new InspectPlain(RowTarget);
Insp.inspect(RowTarget);
%stack = Insp.getObject(0).getObject(0);
%rows = %stack.getCount();
echo("first row is a " @ %stack.getObject(0).getClassName() @ " of " @ %rows);
%stack.getObject(0).delete();
Insp.inspect(RowTarget);
echo("rows " @ %rows @ " -> " @ %stack.getCount());
Insp.inspect(0);
RowTarget.delete();

echo("-- a group deleted by script leaves the inspector's list; deleting the inspector frees the rest");
new InspectPlain(Other);
Insp.inspect(Other);
%count = Insp.getCount();
Insp.getObject(1).delete();
echo("groups " @ %count @ " -> " @ Insp.getCount());
Insp.refresh();
Insp.delete();
echo("an onDefineFieldTypes that deletes its object leaves the inspector empty");
function InspectPlain::onDefineFieldTypes(%this) { %this.delete(); }
new GuiInspector(Insp2);
Insp2.inspect(Other);
echo("groups " @ Insp2.getCount() @ ", target \"" @ Insp2.getInspectObject() @ "\"");
