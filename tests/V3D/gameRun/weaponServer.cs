// A game server whose game root is <root> (which holds shapes/crate.dts and shapes/gun.dts): a carrier that
// every client sees holds a gun image whose fire state recoils. Once <clients> clients have their datablocks
// it pulls the trigger for ten fires, lets go, sets the image's state to "Manual" by hand, prints the fire
// count at each of its fire entries and quits when the clients have left.
//   skelmore_test_launcher weaponServer.cs <port> <root> <clients>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::PacketRateToClient = 32;
if (!mountGameRoot($Game::argv3) || !setNetPort($Game::argv2))
   quit();
$clients = $Game::argv4;
$ready = 0;
$left = 0;

datablock StaticShapeData(GunCarrier) { shapeFile = "shapes/crate.dts"; };

datablock ShapeBaseImageData(GunImage)
{
   shapeFile = "shapes/gun.dts";
   stateName[0] = "Activate";
   stateTimeoutValue[0] = 0.1;
   stateTransitionOnTimeout[0] = "Ready";
   stateName[1] = "Ready";
   stateTransitionOnTriggerDown[1] = "Fire";
   stateName[2] = "Fire";
   stateFire[2] = true;
   stateRecoil[2] = "LightRecoil";
   stateTimeoutValue[2] = 0.5;
   stateTransitionOnTimeout[2] = "Reload";
   stateName[3] = "Reload";
   stateTimeoutValue[3] = 0.5;
   stateTransitionOnTimeout[3] = "Ready";
   stateName[4] = "Manual";
};

$carrier = new TestImageCarrier(Carrier) { datablock = GunCarrier; };
$carrier.setScopeAlways();
$carrier.mountImage(GunImage, 0);

function GameConnection::onConnect(%this)
{
   %this.transmitDataBlocks(1);
}

function GameConnection::onDataBlocksDone(%this, %sequence)
{
   %this.activateGhosting();
   $ready++;
   if ($ready == $clients)
      schedule(1500, 0, "pull");
}

function pull()
{
   $carrier.setImageTrigger(0, true);
   watch();
}

// A fire every second; the trigger goes up after the tenth.
function watch()
{
   if (getWordCount($carrier.getFireEntries(0)) < 10)
   {
      schedule(100, 0, "watch");
      return;
   }
   $carrier.setImageTrigger(0, false);
   schedule(1500, 0, "manual");
}

function manual()
{
   $carrier.setManualImageState(0, "Manual");
   echo("server: fires " @ $carrier.getFireEntries(0));
   echo("server: state " @ $carrier.getImageState(0));
}

function GameConnection::onDrop(%this, %reason)
{
   $left++;
   if ($left == $clients)
      schedule(100, 0, "quit");
}

schedule(80000, 0, "quit");
