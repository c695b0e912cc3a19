// The variable inspector: globals matching a pattern as rows in name order, Return in a row setting the
// variable, and a second search replacing the first.
new GuiControlProfile(GuiInspectorFieldProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1; };
new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1;
   canKeyFocus = 1; };
new GuiCanvas(VarCanvas) { new GuiControl(VarContent) { extent = "640 480"; }; };
VarCanvas.setContent(VarContent);
new GuiVariableInspector(Vars) { extent = "400 600"; };
VarContent.add(Vars);
VarCanvas.repaint();

// (Under a name of their own: the engine's preferences are $pref:: globals too.)
$pref::InspTest::Zoom = "3";
$pref::InspTest::audio = "on";
$Pref::InspTest::Beta = "b";
$pref::InspTest::Video::mode = "1024 768";
$pref::InspTestX = "not matched";

function listVars(%label)
{
   echo(%label @ ":");
   dumpInspector(Vars);
}

Vars.loadVars("$pref::InspTest::*");
listVars("$pref::InspTest::*");
%first = Vars.getObject(0).getId();

echo("-- Return in a row's box sets the variable");
%row = Vars.getObject(0).getObject(0).getObject(3);
%box = %row.getObject(0);
VarCanvas.repaint();
%at = %box.getGlobalPosition();
injectMouseMove(VarCanvas, getWord(%at, 0) + 40, getWord(%at, 1) + 4);
injectMouseButton(VarCanvas, 1);
injectMouseButton(VarCanvas, 0);
injectKey(VarCanvas, "End");
injectKey(VarCanvas, "Backspace");
injectText(VarCanvas, "7");
injectKey(VarCanvas, "Return");
echo("$pref::InspTest::Zoom is " @ $pref::InspTest::Zoom @ ", the row shows " @ %box.getText());

echo("-- a second search replaces the group");
Vars.loadVars("$pref::InspTest::?ideo::*");
listVars("$pref::InspTest::?ideo::*");
echo("the first group is gone: " @ !isObject(%first));
Vars.loadVars("$nothing::matches*");
listVars("an unmatched pattern");
echo("-- inspecting an object does nothing; an unknown one clears");
Vars.inspect(VarCanvas);
echo("groups " @ Vars.getCount());
Vars.inspect(NoSuchThing);
echo("groups " @ Vars.getCount());
