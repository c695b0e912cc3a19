// A game server whose game root is <root> (which holds shapes/crate.dts and shapes/bits.dts): its one client
// controls a static shape that the server destroys from the side a second after the client sees it. It
// quits when the client leaves.
//   skelmore_test_launcher blowUpServer.cs <port> <root>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::PacketRateToClient = 32;
if (!mountGameRoot($Game::argv3) || !setNetPort($Game::argv2))
   quit();

datablock ExplosionData(CrateBlast) { category = "fx"; };
datablock StaticShapeData(Crate) { shapeFile = "shapes/crate.dts"; debrisShapeName = "shapes/bits.dts";
                                   explosion = CrateBlast; };

function GameConnection::onConnect(%this)
{
   $crate = new StaticShape(Target) { datablock = Crate; position = "2 3 4"; };
   %this.transmitDataBlocks(1);
}

function GameConnection::onDataBlocksDone(%this, %sequence)
{
   %this.setControlObject($crate);
   %this.activateGhosting();
   schedule(1000, 0, "wreck");
}

function wreck()
{
   $crate.setInvincible(false);
   $crate.setDamageVector("1 0 0");
   $crate.setDamageState("Destroyed");
   echo("server: destroyed");
}

function GameConnection::onDrop(%this, %reason)
{
   schedule(100, 0, "quit");
}

schedule(60000, 0, "quit");
