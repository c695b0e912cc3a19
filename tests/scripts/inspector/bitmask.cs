// Bit-mask rows: one check box per entry of the field's table under a header row, the mask the boxes
// compose, a number typed into the header, and the section opening and closing.
new GuiControlProfile(GuiInspectorFieldProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1; };
new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1;
   canKeyFocus = 1; };
new GuiCanvas(MaskCanvas) { new GuiControl(MaskContent) { extent = "640 480"; }; };
MaskCanvas.setContent(MaskContent);
new GuiInspector(Insp) { extent = "400 600"; };
MaskContent.add(Insp);
new InspectTyped(Typed);
exec("./helpers/rows.cs");

function Insp::onInspectorFieldModified(%this, %id, %field, %old, %new, %extra)
{
   echo("  onInspectorFieldModified " @ (%id == Typed.getId() ? "Typed" : %id) @ " " @ %field @ " \"" @ %old @
        "\" -> \"" @ %new @ "\"" @ (%extra $= "" ? "" : " and " @ %extra));
}

function boxesOf(%field) { return findInspectorRow(Insp, %field).getObject(0).getObject(0); }
function headerOf(%field) { return findInspectorRow(Insp, %field).getObject(0).getObject(1); }
function states(%field)
{
   %boxes = boxesOf(%field);
   %text = "";
   for (%i = 0; %i < %boxes.getCount(); %i++)
      %text = %text @ %boxes.getObject(%i).getValue();
   return %text;
}

function groupOf(%caption)
{
   for (%i = 0; %i < Insp.getCount(); %i++)
      if (Insp.getObject(%i).caption $= %caption)
         return Insp.getObject(%i);
   return "";
}

Insp.inspect(Typed);
echo("-- one box per entry, collapsed under a header row");
%boxes = boxesOf("strata");
for (%i = 0; %i < %boxes.getCount(); %i++)
   %labels = %labels @ " " @ %boxes.getObject(%i).text;
echo(%boxes.getCount() @ " boxes:" @ %labels);
%row = findInspectorRow(Insp, "strata");
echo("rollout " @ (%row.getObject(0).isExpanded() ? "expanded" : "collapsed") @ ", header " @
     headerOf("strata").getClassName() @ " reading " @ headerOf("strata").getData());
echo("a field without a table gets no row: " @ (findInspectorRow(Insp, "untabled") == 0));

echo("-- boxes compose the mask as a signed decimal");
%boxes.getObject(0).performClick();
%boxes.getObject(2).performClick();
echo("strata " @ Typed.strata @ ", boxes " @ states("strata") @ ", header " @ inspectorEdit(Typed, "strata").getText());
boxesOf("wide").getObject(31).performClick();
echo("wide " @ Typed.wide);

echo("-- bits no box shows are cleared by a toggle");
Typed.strata = 0xff;
Insp.refresh();
echo("after 0xff: boxes " @ states("strata"));
boxesOf("strata").getObject(0).performClick();
echo("strata " @ Typed.strata @ ", boxes " @ states("strata"));

echo("-- a number typed into the header is read in C notation");
%edit = inspectorEdit(Typed, "strata");
%edit.setText("0x10");
eval(%edit.altCommand);
echo("strata " @ Typed.strata @ ", boxes " @ states("strata") @ ", header " @ %edit.getText());
%edit.setText("012");
eval(%edit.altCommand);
echo("after 012: boxes " @ states("strata"));

echo("-- a table of one entry: one box; once the sheet lays the row out the header spans the row");
echo(boxesOf("single").getCount() @ " box, header " @ getWord(headerOf("single").extent, 0) @ " of " @
     getWord(findInspectorRow(Insp, "single").extent, 0) @ " by " @ getWord(headerOf("single").extent, 1));

echo("-- the expand button opens the section; the row grows with it");
%closed = getWord(%row.extent, 1);
%group = getWord(groupOf("Typed").extent, 1);
%header = headerOf("strata");
for (%i = 0; %i < %header.getCount(); %i++)
   if (%header.getObject(%i).getClassName() $= "GuiBitmapButtonCtrl")
      %expand = %header.getObject(%i);
%expand.performClick();
advanceTicks(1000);
%open = getWord(%row.extent, 1);
echo("expanded " @ %row.getObject(0).isExpanded() @ ", taller than closed: " @ (%open > %closed) @
     ", as tall as its rollout: " @ (%open == getWord(%row.getObject(0).extent, 1)) @ ", the group grew as much: " @
     (getWord(groupOf("Typed").extent, 1) - %group == %open - %closed));
%expand.performClick();
advanceTicks(1000);
echo("closed again " @ !%row.getObject(0).isExpanded() @ ", back to " @ (getWord(%row.extent, 1) == %closed));
