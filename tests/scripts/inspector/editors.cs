// The rows a field's console type gets: their classes and controls, what their controls write, the scripts
// their buttons call, the datablock drop-down and the object-name check.
new GuiControlProfile(GuiInspectorFieldProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1; };
new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1;
   canKeyFocus = 1; };
new GuiControlProfile(GuiPopUpMenuProfile) { fontType = "Fixed Test"; fontSize = 16; };
new GuiControlProfile(InspectorTypeCheckboxProfile) { fontType = "Fixed Test"; fontSize = 16; };
new GuiCanvas(EdCanvas) { new GuiControl(EdContent) { extent = "640 480"; }; };
EdCanvas.setContent(EdContent);
new GuiInspector(Insp) { extent = "400 600"; };
EdContent.add(Insp);

datablock InspectTypedData(Data10) { category = "test"; };
datablock InspectTypedData(data1) { category = "test"; };
datablock InspectTypedData(Data2) { category = "test"; };
datablock InspectOtherData(Other1) { category = "test"; };
new InspectTyped(Typed) { colorI = "255 0 0 255"; colorF = "0.5 0.25 1"; };
$typed = Typed.getId();
new ScriptObject(Taken);

function Insp::onInspectorFieldModified(%this, %id, %field, %index, %old, %new)
{
   echo("  onInspectorFieldModified " @ %field @ " \"" @ %old @ "\" -> \"" @ %new @ "\"");
}

exec("./helpers/rows.cs");
function rowOf(%field)
{
   return findInspectorRow(Insp, %field);
}

// The first child of a control whose class is the given one.
function childOfClass(%control, %class)
{
   for (%i = 0; %i < %control.getCount(); %i++)
      if (%control.getObject(%i).getClassName() $= %class)
         return %control.getObject(%i);
   return "";
}

Insp.inspect(Typed);
echo("-- every mapped type gets its editor row; other types the plain row");
%fields = "name speed cube look material flag onHit file stringFile image colorI colorF count data plainText strata";
for (%f = 0; %f < getWordCount(%fields); %f++)
{
   %field = getWord(%fields, %f);
   %row = rowOf(%field);
   %edit = %row.getClassName() $= "GuiInspectorTypeBitMask32" ? "(a rollout of boxes)" : %row.getObject(%row.getCount() - 1).getClassName();
   echo(%field @ ": " @ %row.getClassName() @ " with " @ %edit);
}

echo("-- a check box writes 1 and 0");
%box = childOfClass(rowOf("flag"), "GuiCheckBoxCtrl");
%box.performClick();
echo("flag " @ Typed.flag @ ", box " @ %box.getValue());
%box.performClick();
echo("flag " @ Typed.flag @ ", box " @ %box.getValue());
Typed.flag = "TRUE";
Insp.refresh();
echo("after flag = TRUE and a refresh the box reads " @ %box.getValue());

echo("-- an enumeration lists its labels in table order; a choice writes the label");
%menu = childOfClass(rowOf("speed"), "GuiPopUpMenuCtrl");
echo("entries " @ menuEntries(%menu) @ ", showing " @ %menu.getText());
%menu.setSelected(1);
echo("speed " @ Typed.speed @ ", showing " @ %menu.getText());

echo("-- the profile and cube-map menus list objects by name, sorted");
new GuiControlProfile(ZedProfile);
new GuiControlProfile(AbleProfile);
new ScriptObject(NotAProfile);
Insp.inspect(Taken);
Insp.inspect(Typed);
%profiles = "|" @ menuEntries(childOfClass(rowOf("look"), "GuiPopUpMenuCtrl")) @ "|";
echo("Able before Zed: " @ (strstr(%profiles, "|AbleProfile|") < strstr(%profiles, "|ZedProfile|")) @
     ", NotAProfile absent: " @ (strstr(%profiles, "NotAProfile") == -1));

new CubemapData(SkyB);
new SimGroup(Skies) { new CubemapData(skyA); new SimGroup(MoreSkies) { new CubemapData(Sky10); }; };
new CubemapData(Sky9);
new ScriptObject(NotACubemap);
Insp.inspect(Taken);
Insp.inspect(Typed);
echo("cube maps, from every group: " @ menuEntries(childOfClass(rowOf("cube"), "GuiPopUpMenuCtrl")));

echo("-- colours: the swatch shows the value; its command asks the picker");
%swatchI = childOfClass(rowOf("colorI"), "GuiSwatchButtonCtrl");
%swatchF = childOfClass(rowOf("colorF"), "GuiSwatchButtonCtrl");
echo("colorI swatch " @ %swatchI.color @ ", colorF swatch " @ %swatchF.color @ " (alpha kept at 1)");
function ColorFloatToInt(%color)
{
   echo("  ColorFloatToInt(" @ %color @ ")");
   return mRound(getWord(%color, 0) * 255) SPC mRound(getWord(%color, 1) * 255) SPC
          mRound(getWord(%color, 2) * 255) SPC mRound(getWord(%color, 3) * 255);
}
function getColorI(%color, %callback, %root)
{
   echo("  getColorI(" @ %color @ ", " @ (%callback $= (rowOf("colorI") @ ".apply") ? "the row's apply" : %callback) @
        ", " @ (%root == EdCanvas.getId() ? "the canvas" : %root) @ ")");
   eval(%callback @ "(\"0 128 255 255\");");
}
function getColorF(%color, %callback, %root)
{
   echo("  getColorF(" @ %color @ ", " @ (%callback $= (rowOf("colorF") @ ".apply") ? "the row's apply" : %callback) @ ")");
}
%swatchI.performClick();
echo("colorI " @ Typed.colorI @ ", swatch " @ %swatchI.color);
%swatchF.performClick();
%expected = "getColorF(" @ %swatchF.getId() @ ".color, \"" @ rowOf("colorF") @ ".apply\", " @ rowOf("colorF") @ ".getRoot());";
echo("the colorF swatch passes its own colour unconverted: " @ (%swatchF.command $= %expected));

echo("-- a command with quotes goes to the editor function as it stands");
function TextPad(%text, %callback, %root)
{
   echo("  TextPad got [" @ %text @ "] for " @ (%callback $= (rowOf("onHit") @ ".apply") ? "the row's apply" : %callback) @
        " on " @ (%root == EdCanvas.getId() ? "the canvas" : %root));
   eval(%callback @ "(\"echo(\\\"edited\\\");\");");
}
Typed.onHit = "echo(\"a \\\"quoted\\\" word\");\tcall();";
Insp.refresh();
%button = childOfClass(rowOf("onHit"), "GuiButtonCtrl");
echo("button text [" @ %button.text @ "]");
%button.performClick();
echo("onHit is now [" @ Typed.onHit @ "], the button shows [" @ %button.text @ "]");

echo("-- file names: an absolute name is kept relative to the program's directory");
%fileRow = rowOf("file");
%fileRow.apply(executableDirectory() @ "/art/skins/wood.png");
echo("file " @ Typed.file @ ", tooltip " @ inspectorEdit(Typed, "file").tooltip);
rowOf("stringFile").apply("");
echo("an empty name stays empty: [" @ Typed.stringFile @ "]");
echo("file browse: " @ strreplace(childOfClass(%fileRow, "GuiButtonCtrl").command, %fileRow.getId(), "ROW"));
%imageRow = rowOf("image");
echo("image browse: " @ strreplace(childOfClass(%imageRow, "GuiButtonCtrl").command, %imageRow.getId(), "ROW"));

echo("-- datablocks: only those of the target's own data class, in natural order; a choice re-inspects");
%menu = childOfClass(rowOf("data"), "GuiPopUpMenuCtrl");
echo("entries " @ menuEntries(%menu));
%menu.setText("Data2");
eval(%menu.command);
echo("data " @ Typed.data @ ", the row shows " @ childOfClass(rowOf("data"), "GuiPopUpMenuCtrl").getText());

echo("-- names: identifiers only, and none another object holds");
function tryName(%name)
{
   %before = getWord(lastAlert(), 0);
   inspectorEdit($typed, "name").setText(%name);
   eval(inspectorEdit($typed, "name").altCommand);
   %alert = lastAlert();
   echo("\"" @ %name @ "\": named " @ $typed.getName() @ ", the row shows " @ inspectorEdit($typed, "name").getText() @
        ((getWord(%alert, 0) > %before) ? ", alert " @ getWords(%alert, 1) : ", no alert"));
}
tryName("9lives");
tryName("half-way");
tryName("Taken");
tryName("Typed");
tryName("Typed_2");
echo("Taken is still " @ Taken.getName());
