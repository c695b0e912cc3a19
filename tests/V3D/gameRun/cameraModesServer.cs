// A game server whose one client controls a free camera that the server takes through every mode, one
// stage every 800 ms. Before each change it prints the stage that ends and where its camera is; the track
// and orbit objects are a second camera, which is never ghosted. It quits when the client leaves.
//   skelmore_test_launcher cameraModesServer.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::PacketRateToClient = 32;
if (!setNetPort($Game::argv2))
   quit();

datablock CameraData(Observer) { cameraDefaultFov = 90; };
$hidden = new Camera() { datablock = Observer; };
$hidden.setTransform("20 0 100 0 0 1 0");
$stage = 0;

function GameConnection::onConnect(%this)
{
   %this.transmitDataBlocks(1);
}

function GameConnection::onDataBlocksDone(%this, %sequence)
{
   $camera = new Camera() { datablock = Observer; };
   $camera.setTransform("3 4 100 0 0 1 0");
   %this.setControlObject($camera);
   %this.activateGhosting();
   echo("server: hidden centre " @ $hidden.getWorldBoxCenter());
   schedule(800, 0, "nextStage");
}

function nextStage()
{
   echo("server: " @ $camera.getMode() @ " at " @ $camera.getPosition());
   %stage = $stage;
   $stage++;
   if (%stage == 0)
      $camera.setOrbitPoint("3 4 90 0 0 0", 1, 10, 5);
   else if (%stage == 1)
      $camera.setTrackObject($hidden);
   else if (%stage == 2)
      $camera.setOrbitObject($hidden, "0 0 0", 1, 10, 5);
   else if (%stage == 3)
      $camera.controlMode = "Overhead";
   else if (%stage == 4)
      $camera.controlMode = "FreeRotate";
   else if (%stage == 5)
      $camera.setEditOrbitMode();
   else if (%stage == 6)
      $camera.controlMode = "Stationary";
   else
   {
      $camera.setFlyMode();
      $camera.setTransform("7 8 50 0 0 1 0");
      return;
   }
   schedule(800, 0, "nextStage");
}

function GameConnection::onDrop(%this, %reason)
{
   schedule(100, 0, "quit");
}

schedule(60000, 0, "quit");
