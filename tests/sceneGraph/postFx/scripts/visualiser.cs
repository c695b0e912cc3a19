// The post-effect visualiser on a recording canvas: one window for the target and one for each input slot
// that names a texture, captions before and after the effect runs and in a frame it does not run, closing
// a window, and the errors of bad arguments.

function captions(%label)
{
   echo(%label @ ": " @ PfxVisContent.getCount() @ " windows");
   for (%i = 0; %i < PfxVisContent.getCount(); %i++)
   {
      %text = PfxVisContent.getObject(%i).text;
      %text = strreplace(%text, "[" @ Shown.getId() @ "]", "[<id>]");
      %text = strreplace(%text, "[" @ Idle.getId() @ "]", "[<id>]");
      echo("  " @ %text);
   }
}

new PostEffect(Shown)
{
   shader = "PfxTest_copy";
   stateBlock = PfxTestState;
   requirements = "None";
   renderTime = "PFXAfterDiffuse";
   target = "$outTex";
   targetScale = "0.5 0.5";
   texture[0] = "$backBuffer";
   texture[1] = "$inTex";
   texture[3] = "#NoSuchTarget";
};
new PostEffect(Idle)
{
   requirements = "None";
   renderTime = "PFXAfterDiffuse";
};

PfxVis::open(Shown, true);
PfxVis::open(Shown, true);
captions("opened twice, slot 2 empty");
PfxVis::open(Idle);
PfxVis::open(Shown);
captions("Idle added, Shown reopened");

Shown.enable();
pfxTestFrame();
captions("a frame with Shown enabled");
Shown.disable();
pfxTestFrame();
captions("a frame with Shown disabled");

PfxVis::open(NoSuchEffect);
PfxVis::open(PfxTestState);
PfxVis::open("");
PfxVis::onWindowClosed(Shown);
PfxVis::onWindowClosed(NoSuchWindow);

// The window's own close command, as the window runs it.
$ThisControl = PfxVisContent.getObject(0);
eval($ThisControl.closeCommand);
$ThisControl.setName("ClosedWindow");
eval($ThisControl.closeCommand);
captions("a window closed, its deletion scheduled");

PfxVis::clear();
echo("cleared: " @ PfxVisContent.getCount() @ " windows");
Shown.delete();
Idle.delete();
