// "$pref::enablePostEffects" set before any post effect exists keeps its value once the first effect
// brings up the post-effect manager, and the manager reads later changes from it.

$pref::enablePostEffects = false;
new PostEffect(FirstEffect)
{
   requirements = "None";
   isEnabled = true;
};
echo("after the first effect: " @ $pref::enablePostEffects @ ", the effect enabled " @ FirstEffect.isEnabled());
$pref::enablePostEffects = "TRUE";
echo("switched on: " @ $pref::enablePostEffects);
$pref::enablePostEffects = 0;
echo("switched off: " @ $pref::enablePostEffects);

// Bad values in fields and calls are refused or read as numbers, never fatal.
FirstEffect.renderTime = "NoSuchTime";
FirstEffect.setShaderConst("$scale", "not numbers");
FirstEffect.setShaderMacro("");
FirstEffect.removeShaderMacro("never set");
echo("aspect ratio without a device: " @ FirstEffect.getAspectRatio());
echo("disassembly without a shader: \"" @ FirstEffect.dumpShaderDisassembly() @ "\"");
FirstEffect.delete();
