// Skelmore start-up script: the engine runs it when it starts (the first command-line argument may name
// another one instead). It shows the console, says which engine this is, declares the engine's own shaders,
// the normal view's render pass and the materials under materials/, and runs the scripts under scripts/,
// the last of which ends the run.

enableWinConsole(true);

echo(getEngineName() SPC getVersionString() @ " (version " @ getVersionNumber() @ ", built " @
     getCompileTimeString() @ ")");
echo("Platform: " @ $platform);
echo("");

exec("scripts/shaders.cs");
exec("scripts/scatterSky.cs");
exec("scripts/renderManager.cs");
exec("materials/warningMaterial.cs");
exec("materials/shadowMaterials.cs");
exec("materials/lightMaterials.cs");
exec("materials/projectedShadowMaterial.cs");
exec("scripts/basicLighting.cs");
exec("scripts/objects.cs");
exec("scripts/packages.cs");
exec("scripts/schedules.cs");
