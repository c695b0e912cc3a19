// The shader is rebuilt lazily at the next frame after something marked it: each rebuild checks the
// requirements again, so an effect without requirements names itself in an error once per rebuild.

new PostEffect(Macro)
{
   isEnabled = true;
};
echo("frame 1");
pfxTestFrame();
echo("frame 2: nothing marked");
pfxTestFrame();
Macro.setShaderMacro("BLUR", "1");
Macro.setShaderMacro("BLUR", "1");
echo("frame 3: one macro set twice to the same value");
pfxTestFrame();
Macro.setShaderMacro("BLUR", "1");
Macro.removeShaderMacro("NOT_THERE");
echo("frame 4: the same value again and an absent macro removed");
pfxTestFrame();
Macro.setShaderMacro("BLUR", "2");
echo("frame 5: a new value");
pfxTestFrame();
Macro.clearShaderMacros();
Macro.clearShaderMacros();
echo("frame 6: the list cleared twice");
pfxTestFrame();
Macro.setShaderMacro("FLAG");
Macro.removeShaderMacro("FLAG");
echo("frame 7: a macro added and removed");
pfxTestFrame();
Macro.delete();

new PostEffect(Parent)
{
   isEnabled = true;
   new PostEffect(Child)
   {
      new PostEffect(GrandChild) { };
   };
};
echo("reload frame 1");
pfxTestFrame();
echo("reload frame 2: nothing marked");
pfxTestFrame();
Parent.reload();
echo("reload frame 3: the parent reloaded");
pfxTestFrame();
Child.reload();
echo("reload frame 4: the child reloaded");
pfxTestFrame();
Parent.delete();
