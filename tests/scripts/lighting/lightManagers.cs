// Choosing the client scene graph's light manager by name: a mode the device cannot run is refused and the
// active one stays; switching deactivates the old mode before the new one is activated; resetting runs the
// active mode's deactivation and activation again. The runner's device starts at pixel shaders 2.0, where
// "Basic Lighting" runs and "Deferred Test Lighting" (3.0 and up) does not.

function onLightManagerActivate(%name)
{
   echo("  activated " @ %name);
}

function onLightManagerDeactivate(%name)
{
   echo("  deactivated " @ %name);
}

echo("before any: \"" @ getActiveLightManager() @ "\"");
echo("reset with none active");
resetLightManager();
echo("unknown name: " @ setLightManager("No Such Lighting"));
echo("no name: " @ setLightManager());
echo("still none: \"" @ getActiveLightManager() @ "\"");

setPixelShaderVersion(1.0);
echo("basic at pixel shaders 1.0: " @ setLightManager("Basic Lighting"));
echo("none yet: \"" @ getActiveLightManager() @ "\"");

setPixelShaderVersion(2.0);
echo("basic at 2.0, any letter case:");
echo("  -> " @ setLightManager("basic LIGHTING"));
echo("active: " @ getActiveLightManager());
echo("asked again while active:");
echo("  -> " @ setLightManager("Basic Lighting"));
echo("the deferred mode at 2.0: " @ setLightManager("Deferred Test Lighting"));
echo("active: " @ getActiveLightManager());

setPixelShaderVersion(3.0);
echo("the deferred mode at 3.0:");
echo("  -> " @ setLightManager("Deferred Test Lighting"));
echo("active: " @ getActiveLightManager());
echo("an unknown name leaves it: " @ setLightManager("No Such Lighting") @ ", " @ getActiveLightManager());
echo("back to basic:");
echo("  -> " @ setLightManager("Basic Lighting", "ignored"));
echo("active: " @ getActiveLightManager());

echo("reset:");
resetLightManager();
echo("active: " @ getActiveLightManager());

// A reset restarts the active mode even where the device could no longer switch to it.
setPixelShaderVersion(1.0);
echo("reset at 1.0:");
resetLightManager();
echo("active: " @ getActiveLightManager());

echo("the basic mode's variables: filter distance " @ $BasicLightManager::shadowFilterDistance @ ", plugins " @
     $BasicLightManagerStats::activePlugins @ ", shadows " @ $BasicLightManagerStats::shadowsUpdated @
     ", elapsed " @ $BasicLightManagerStats::elapsedUpdateMs);
