// The "Dynamic Fields" group: its rows in name order, the add button, renaming, the value box and the
// delete button, and names that could otherwise have run as script.
new GuiControlProfile(GuiInspectorFieldProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1; };
new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1;
   canKeyFocus = 1; };
new GuiCanvas(DynCanvas) { new GuiControl(DynContent) { extent = "640 480"; }; };
DynCanvas.setContent(DynContent);
new GuiInspector(Insp) { extent = "400 600"; };
DynContent.add(Insp);
new ScriptObject(Holder);

function Insp::onInspectorFieldModified(%this, %id, %field, %old, %new, %extra)
{
   echo("  onInspectorFieldModified " @ (%id == Holder.getId() ? "Holder" : %id) @ " " @ %field @ " \"" @ %old @
        "\" -> \"" @ %new @ "\"" @ (%extra $= "" ? "" : " and " @ %extra));
}
function Insp::onFieldSelected(%this, %field, %type)
{
   echo("  onFieldSelected " @ %field @ " " @ %type);
}

function dynamicGroup()
{
   for (%i = 0; %i < Insp.getCount(); %i++)
      if (Insp.getObject(%i).caption $= "Dynamic Fields")
         return Insp.getObject(%i);
   return "";
}
function rowNamed(%name)
{
   %stack = dynamicGroup().getObject(0);
   for (%i = 0; %i < %stack.getCount(); %i++)
      if (%stack.getObject(%i).getClassName() $= "GuiInspectorDynamicField" && %stack.getObject(%i).getObject(1).getText() $= %name)
         return %stack.getObject(%i);
   return "";
}
// Each row as name=value, then what stands last.
function listRows(%label)
{
   %stack = dynamicGroup().getObject(0);
   %text = "";
   for (%i = 0; %i < %stack.getCount(); %i++)
   {
      %child = %stack.getObject(%i);
      if (%child.getClassName() $= "GuiInspectorDynamicField")
         %text = %text @ " " @ %child.getObject(1).getText() @ "=" @ %child.getData();
      else
         %text = %text @ " [" @ %child.getObject(0).getName() @ "]";
   }
   echo(%label @ ":" @ %text);
}
function pressAdd() { dynamicGroup().getObject(0).getObject(dynamicGroup().getObject(0).getCount() - 1).getObject(0).performClick(); }

Insp.inspect(Holder);
listRows("no dynamic fields");
echo("-- the add button names new fields in turn");
pressAdd();
pressAdd();
pressAdd();
listRows("after three presses");
echo("group expanded: " @ dynamicGroup().isExpanded());

echo("-- with dynamicField001 to 099 taken the next is dynamicField100, and 099 keeps its value");
for (%i = 3; %i < 100; %i++)
   Holder.setFieldValue("dynamicField" @ (%i < 10 ? "00" : (%i < 100 ? "0" : "")) @ %i, "kept" @ %i);
pressAdd();
echo("dynamicField099 " @ Holder.dynamicField099 @ ", dynamicField100 " @ Holder.dynamicField100);
for (%i = 0; %i <= 100; %i++)
   Holder.setFieldValue("dynamicField" @ (%i < 10 ? "00" : (%i < 100 ? "0" : "")) @ %i, "");
Holder.dynamicField = "";

echo("-- rows in name order, ignoring case");
Holder.Kilo = "2";
Holder.juliet = "1";
Holder.mike = "4";
Holder.Lima = "3";
Insp.refresh();
listRows("sorted");

echo("-- the value box applies through the row");
%edit = rowNamed("Kilo").getObject(0);
%edit.setText("two");
eval(%edit.altCommand);
echo("Kilo " @ Holder.Kilo);
echo("-- focusing a row's value box selects it; an untyped field is a TypeDynamicField");
rowNamed("juliet").getObject(0).makeFirstResponder(true);
Holder.setFieldType("mike", "TypeS32");
rowNamed("mike").getObject(0).makeFirstResponder(true);

echo("-- renaming keeps the whole value; the row finds its place at the next rebuild");
%long = "";
for (%i = 0; %i < 70; %i++)
   %long = %long @ "0123456789";
Holder.Lima = %long;
%row = rowNamed("Lima");
%row.renameField("aardvark");
echo("Lima \"" @ Holder.Lima @ "\", aardvark holds " @ strlen(Holder.aardvark) @ " characters, the whole value: " @
     (Holder.aardvark $= %long));
echo("the row's name box shows " @ %row.getObject(1).getText());
echo("-- later edits of the renamed row assign the field directly, without the callback");
%row.getObject(0).setText("short");
eval(%row.getObject(0).altCommand);
echo("aardvark " @ Holder.aardvark);
Insp.refresh();
listRows("rebuilt");

echo("-- a name differing only in case, and names that are no identifiers, change nothing");
rowNamed("juliet").renameField("JULIET");
rowNamed("juliet").renameField("x\"; echo(\"ran\"); \"");
rowNamed("juliet").renameField("9lives");
rowNamed("juliet").renameField("");
%rename = rowNamed("juliet").getObject(1);
%rename.setText("with space");
eval(%rename.altCommand);
listRows("unchanged");

echo("-- a field whose name is no identifier is still deleted by its button, and runs nothing");
Holder.setFieldValue("odd\");echo(\"ran\");//", "x");
Insp.refresh();
%stack = dynamicGroup().getObject(0);
for (%i = 0; %i < %stack.getCount(); %i++)
   if (%stack.getObject(%i).getClassName() $= "GuiInspectorDynamicField" && getSubStr(%stack.getObject(%i).getObject(1).getText(), 0, 3) $= "odd")
      %odd = %stack.getObject(%i);
%odd.getObject(2).performClick();
echo("its value now \"" @ Holder.getFieldValue("odd\");echo(\"ran\");//") @ "\", the row stays until the rebuild: " @ isObject(%odd));

function afterFirstDelete()
{
   listRows("1 ms later");
   // Delete every field by its button; the group rebuilds itself after each.
   $deleting = true;
   deleteNext();
}
function deleteNext()
{
   %stack = dynamicGroup().getObject(0);
   if (%stack.getCount() == 1)
   {
      listRows("all deleted");
      return;
   }
   %stack.getObject(0).getObject(2).performClick();
   schedule(32, 0, "deleteNext");
}
schedule(32, 0, "afterFirstDelete");
