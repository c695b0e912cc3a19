// Skelmore start-up script: the engine runs it when it starts (the first command-line argument may name
// another one instead). It loads the engine's shaders, render passes, materials and lighting, then plays
// the outpost mission: alone in a window by default, as a dedicated server with -dedicated, or as a
// client of another process's server with -connect.
//   skelmore [main.cs] [-mission NAME] [-lighting basic|advanced] [-autoplay SHOT.png]
//   skelmore [main.cs] -dedicated [-mission NAME] [-port PORT]
//   skelmore [main.cs] -connect ADDRESS:PORT [-lighting basic|advanced] [-autoplay SHOT.png]
// and for the scripted match, which runs faster than real time (-timeScale):
//   skelmore [main.cs] -dedicated -match SECONDS [-timeScale N] [-port PORT]
//   skelmore [main.cs] -connect ADDRESS:PORT -headless -match hunter|scout -record DEMO [-timeScale N]
//   skelmore [main.cs] -headless -replay DEMO [-timeScale N]

enableWinConsole(true);

echo(getEngineName() SPC getVersionString() @ " (version " @ getVersionNumber() @ ", built " @
     getCompileTimeString() @ ")");

// Ends the run with one line on standard error and status 1.
function failGame(%reason)
{
   $Game::failure = %reason;
   quit();
}

$Game::mission = "outpost";
$Game::port = 28000;
$Game::mode = "alone";
$Game::autoplayShot = "";
$Game::lighting = "Basic Lighting";
$Game::headless = false;
$Game::match = "";
$Game::record = "";
$Game::replay = "";
// The options follow the start-up script's name, or the launcher's when main.cs was found beside it.
%first = strstr(strlwr($Game::argv1), ".cs") >= 0 ? 2 : 1;
for (%i = %first; %i < $Game::argc; %i++)
{
   %arg = $Game::argv[%i];
   if (%arg $= "-dedicated")
   {
      $Game::mode = "dedicated";
      continue;
   }
   if (%arg $= "-headless")
   {
      $Game::headless = true;
      continue;
   }
   if (%arg !$= "-connect" && %arg !$= "-mission" && %arg !$= "-port" && %arg !$= "-autoplay" &&
       %arg !$= "-lighting" && %arg !$= "-match" && %arg !$= "-record" && %arg !$= "-replay" &&
       %arg !$= "-timeScale")
   {
      $Game::badArgument = "unknown argument '" @ %arg @ "'";
      break;
   }
   if (%i + 1 >= $Game::argc)
   {
      $Game::badArgument = %arg @ " needs a value";
      break;
   }
   %i++;
   %value = $Game::argv[%i];
   if (%arg $= "-connect")
   {
      $Game::mode = "client";
      $Game::address = %value;
   }
   else if (%arg $= "-mission")
      $Game::mission = %value;
   else if (%arg $= "-port")
      $Game::port = %value;
   else if (%arg $= "-match")
      $Game::match = %value;
   else if (%arg $= "-record")
      $Game::record = %value;
   else if (%arg $= "-replay")
   {
      $Game::mode = "replay";
      $Game::replay = %value;
   }
   else if (%arg $= "-timeScale")
      $timeScale = %value;
   else if (%arg $= "-lighting")
   {
      if (%value $= "basic")
         $Game::lighting = "Basic Lighting";
      else if (%value $= "advanced")
         $Game::lighting = "Advanced Lighting";
      else
      {
         $Game::badArgument = "unknown lighting mode '" @ %value @ "' (basic or advanced)";
         break;
      }
   }
   else
      $Game::autoplayShot = %value;
}

exec("scripts/shaders.cs");
exec("scripts/scatterSky.cs");
exec("scripts/renderManager.cs");
exec("materials/warningMaterial.cs");
exec("materials/shadowMaterials.cs");
exec("materials/lightMaterials.cs");
exec("materials/projectedShadowMaterial.cs");
exec("scripts/basicLighting.cs");
exec("scripts/outpostMaterials.cs");
exec("scripts/server/game.cs");
exec("scripts/server/match.cs");

$Pref::Player::Name = "Newcomer";
$pref::Video::D3D9Backend = "opengl";
$pref::Video::mode = "1280 720 false 32 60 0";

// The lighting modes tell the game when they come and go; this game keeps nothing of its own per mode.
function onLightManagerActivate(%name) { echo("Lighting: " @ %name); }
function onLightManagerDeactivate(%name) {}

// A headless client draws on the null graphics device and plays on the null sound device: no window.
function startClient()
{
   exec("scripts/client/profiles.cs");
   if ($Game::headless)
      GFXInit::createNullDevice();
   new GuiCanvas(Canvas);
   if (!setLightManager($Game::lighting))
      warn("no " @ $Game::lighting @ " mode");
   if ($Game::headless || !sfxCreateDevice("OpenAL", "", false, 16))
      sfxCreateDevice("Null", "", false, 16);
   exec("scripts/client/client.cs");
   if ($Game::autoplayShot !$= "")
      exec("scripts/client/autoplay.cs");
   if ($Game::match !$= "" || $Game::replay !$= "")
      exec("scripts/client/match.cs");
}

if ($Game::badArgument !$= "")
   failGame($Game::badArgument);
else if ($Game::mode $= "dedicated")
{
   $Pref::Net::BindAddress = "";
   sfxCreateDevice("Null", "", false, 16);
   if (!loadMission($Game::mission))
      failGame($Server::loadError);
   else if (!setNetPort($Game::port))
      failGame("cannot listen on port " @ $Game::port @ " (is another server running there?)");
   else
   {
      allowConnections(true);
      echo("Dedicated server on port " @ $Game::port @ " playing " @ $Game::mission);
      if ($Game::match !$= "")
         startMatch($Game::match);
   }
}
else if ($Game::mode $= "replay")
{
   startClient();
   replayMatch($Game::replay);
}
else if ($Game::mode $= "client")
{
   if ($Game::address $= "")
      failGame("-connect needs an address, such as 127.0.0.1:28000");
   else if (!setNetPort(0))
      failGame("cannot open a network port");
   else
   {
      startClient();
      if ($Game::match !$= "" && $Game::record $= "")
         failGame("-match needs -record DEMO on a client");
      else
         connectTo($Game::address);
   }
}
else
{
   // The window and its device come first: shapes the mission loads build their buffers on it.
   startClient();
   if (!loadMission($Game::mission))
      failGame($Server::loadError);
   else
      connectLocally();
}
