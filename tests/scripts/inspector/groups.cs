// Which groups an object gets, in which order, and which rows each holds; highlighting and typing
// through the canvas.
new GuiControlProfile(GuiInspectorFieldProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1; };
new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1;
   canKeyFocus = 1; };
new GuiInspector(Insp) { extent = "300 400"; };
new InspectPlain(PlainOne);
new InspectGrouped(GroupedOne);

echo("-- a class without groups of its own");
Insp.inspect(PlainOne);
dumpInspector(Insp);
echo("getInspectObject is the target: " @ (Insp.getInspectObject() == PlainOne.getId()));

echo("-- a class with every kind of group");
Insp.inspect(GroupedOne);
dumpInspector(Insp);

function groupNames(%inspector)
{
   %names = "";
   for (%i = 0; %i < %inspector.getCount(); %i++)
      %names = %names @ "[" @ %inspector.getObject(%i).caption @ "]";
   return %names;
}

function filtered(%filter)
{
   Insp.groupFilters = %filter;
   Insp.inspect(PlainOne);
   Insp.inspect(GroupedOne);
   echo("\"" @ %filter @ "\": " @ groupNames(Insp));
}

echo("-- filters");
filtered("+Rendering");
filtered("-Dynamic Fields");
filtered("-Rendering -General");
filtered("+Render");
filtered("");

echo("-- onDefineFieldTypes runs when the target changes, not on a re-inspection");
function InspectPlain::onDefineFieldTypes(%this) { echo("onDefineFieldTypes on " @ %this.getName()); }
Insp.inspect(PlainOne);
Insp.inspect(PlainOne);
Insp.refresh();

echo("-- clicking a caption highlights its row and tells the inspector; typing into it applies");
function Insp::onFieldSelected(%this, %name, %type, %docs)
{
   echo("onFieldSelected " @ %name @ " " @ %type @ (%docs $= "" ? "" : " \"" @ %docs @ "\""));
}
function Insp::onInspectorFieldModified(%this, %id, %field, %index, %old, %new)
{
   echo("onInspectorFieldModified " @ %field @ " " @ %index @ " \"" @ %old @ "\" -> \"" @ %new @ "\"");
}
new GuiCanvas(InspCanvas) { new GuiControl(InspContent) { extent = "640 480"; }; };
InspCanvas.setContent(InspContent);
InspContent.add(Insp);
Insp.resize(0, 0, 300, 400);
InspCanvas.repaint();
exec("./helpers/rows.cs");
function rowOf(%caption)
{
   return inspectorEdit(PlainOne, %caption).getParent();
}
function clickAt(%row, %dx)
{
   %at = %row.getGlobalPosition();
   injectMouseMove(InspCanvas, getWord(%at, 0) + %dx, getWord(%at, 1) + 9);
   injectMouseButton(InspCanvas, 1);
   injectMouseButton(InspCanvas, 0);
}
clickAt(rowOf("title"), 10);
clickAt(rowOf("alpha"), 10);
echo("a second click on the highlighted row:");
clickAt(rowOf("alpha"), 10);
echo("typing 42 and Return into the alpha row:");
injectKey(InspCanvas, "End");
injectKey(InspCanvas, "Backspace");
injectText(InspCanvas, "42");
injectKey(InspCanvas, "Return");
echo("alpha is " @ PlainOne.alpha);
echo("a click into the title's edit column, typing and leaving it by a click elsewhere:");
clickAt(rowOf("title"), 280);
injectKey(InspCanvas, "End");
injectText(InspCanvas, "!");
clickAt(rowOf("alpha"), 10);
echo("title is " @ PlainOne.title);
