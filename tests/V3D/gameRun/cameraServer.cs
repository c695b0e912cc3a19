// A game server whose two clients each control a free camera, half a unit apart. Once both fly it turns
// the editor on and, later, off again; with each switch it raises both cameras by one unit, so a client
// can tell the three stages (z 100, 101 and 102) from its own camera. It quits when both clients leave.
//   skelmore_test_launcher cameraServer.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::PacketRateToClient = 32;
if (!setNetPort($Game::argv2))
   quit();

datablock CameraData(Observer) { cameraDefaultFov = 90; };
// The editor switch is a control, and every control looks for the tooltip profile.
new GuiControlProfile(GuiTooltipProfile);
new GuiControlProfile(CameraEditProfile);
new EditManager(Editor) { profile = CameraEditProfile; };
$cameras = 0;
$left = 0;

function GameConnection::onConnect(%this)
{
   %this.transmitDataBlocks(1);
}

function GameConnection::onDataBlocksDone(%this, %sequence)
{
   %camera = new Camera() { datablock = Observer; };
   %camera.setTransform((10 + $cameras * 0.5) @ " 0 100 0 0 1 0");
   $camera[$cameras] = %camera;
   $cameras++;
   %this.setControlObject(%camera);
   %this.activateGhosting();
   if ($cameras == 2)
      schedule(1500, 0, "stage", "on", 101);
}

function stage(%switch, %z)
{
   if (%switch $= "on")
      Editor.editorEnabled();
   else
      Editor.editorDisabled();
   for (%i = 0; %i < $cameras; %i++)
   {
      %at = $camera[%i].getPosition();
      $camera[%i].setTransform(getWord(%at, 0) SPC getWord(%at, 1) SPC %z SPC "0 0 1 0");
   }
   echo("server: editor " @ %switch);
   if (%switch $= "on")
      schedule(1500, 0, "stage", "off", 102);
}

function GameConnection::onDrop(%this, %reason)
{
   $left++;
   if ($left == 2)
      schedule(100, 0, "quit");
}

schedule(60000, 0, "quit");
