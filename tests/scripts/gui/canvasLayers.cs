// The canvas's layers: content and dialogs by layer number, popping by control and by layer, the content
// set again, and controls that leave the canvas going back to GuiGroup.
new GuiCanvas(Canvas);

function layers()
{
   %names = "";
   for (%i = 0; %i < Canvas.getCount(); %i++)
   {
      %names = %names @ (%i ? " " : "") @ Canvas.getObject(%i).getName();
   }
   return %names;
}

// The content and its callbacks, which run whether or not a script defines them: here they are defined.
function Content::onSetContent(%this, %old) { echo("  " @ %this.getName() @ " onSetContent old=" @ (%old ? %old.getName() : %old)); }
function Content::onUnsetContent(%this, %new) { echo("  " @ %this.getName() @ " onUnsetContent new=" @ %new.getName()); }
function Other::onSetContent(%this, %old) { echo("  " @ %this.getName() @ " onSetContent old=" @ %old.getName()); }
function Other::onUnsetContent(%this, %new) { echo("  " @ %this.getName() @ " onUnsetContent new=" @ %new.getName()); }

new GuiControl(Content);
new GuiControl(Other);
new GuiControl(DialogA);
new GuiControl(DialogB);
new GuiControl(DialogC);
new GuiControl(Top3);
new GuiControl(Plain0);

echo("setContent:");
Canvas.setContent(Content);
echo("pushDialog A and B on 2, Top3 on 3, then C on 2:");
Canvas.pushDialog(DialogA, 2);
Canvas.pushDialog(DialogB, 2);
Canvas.pushDialog(Top3, 3);
Canvas.pushDialog(DialogC, 2);
echo(layers());

echo("setContent of the content again keeps it and every dialog:");
Canvas.setContent(Content);
echo(layers());

echo("popLayer of an empty layer:");
Canvas.popLayer(5);
echo(layers());

echo("popDialog(DialogB), then popLayer(2) takes the top-most of layer 2:");
Canvas.popDialog(DialogB);
Canvas.popLayer(2);
echo(layers());
echo("  back in GuiGroup: " @ (DialogB.getGroup() == GuiGroup.getId()) SPC (DialogC.getGroup() == GuiGroup.getId()) SPC isObject(DialogC));

echo("popDialog without argument pops the top-most layer-0 child:");
Canvas.pushDialog(Plain0);
echo(layers());
Canvas.popDialog();
echo(layers());
Canvas.popDialog();
echo(layers() @ " (the content went)");
echo("  content now: " @ Canvas.getContent().getName());

echo("setContent of another one returns the layer-0 dialog and the old content:");
Canvas.setContent(Content);
Canvas.pushDialog(Plain0, 0);
Canvas.setContent(Other);
echo(layers());
echo("  " @ (Content.getGroup() == GuiGroup.getId()) SPC (Plain0.getGroup() == GuiGroup.getId()));

echo("bad arguments:");
Canvas.setContent(NoSuchControl);
Canvas.pushDialog(NoSuchControl);
Canvas.popDialog(NoSuchControl);
Canvas.setContent("");
Canvas.setCursor(NoSuchCursor);
echo(layers());
echo("getMode(-1): [" @ Canvas.getMode(-1) @ "]");
