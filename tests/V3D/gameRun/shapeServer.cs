// A game server whose game root is <root> (which holds shapes/crate.dts): its one client controls a static
// shape that the server damages, names, skins, cloaks, loads with a rider and then moves. It prints where
// the rider went and quits when the client leaves.
//   skelmore_test_launcher shapeServer.cs <port> <root>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::PacketRateToClient = 32;
if (!mountGameRoot($Game::argv3) || !setNetPort($Game::argv2))
   quit();

datablock StaticShapeData(Crate) { shapeFile = "shapes/crate.dts"; };

function GameConnection::onConnect(%this)
{
   $carrier = new StaticShape(Carrier) { datablock = Crate; };
   %this.transmitDataBlocks(1);
}

function GameConnection::onDataBlocksDone(%this, %sequence)
{
   %this.setControlObject($carrier);
   %this.activateGhosting();
   // Long enough for the client to see the shape as it was made first.
   schedule(1000, 0, "change");
}

function change()
{
   $carrier.setTeamId(3);
   $carrier.setInvincible(false);
   $carrier.setDamageLevel(25);
   $carrier.setDamageState("Disabled");
   $carrier.setShapeName("Crate One");
   $carrier.setSkinName("red");
   $carrier.setCloaked(true);
   $carrier.playThread(0, "spin");
   $rider = new StaticShape(Rider) { datablock = Crate; };
   $carrier.mountObject($rider, 0);
   schedule(500, 0, "move");
}

function move()
{
   $carrier.setTransform("5 6 7 0 0 1 0");
   schedule(200, 0, "report");
}

// The rider follows at the next tick.
function report()
{
   echo("server: damage " @ $carrier.getDamageLevel());
   echo("server: rider " @ $rider.getPosition());
}

function GameConnection::onDrop(%this, %reason)
{
   schedule(100, 0, "quit");
}

schedule(60000, 0, "quit");
