// A game server whose one client drives a test object. When the client leaves it prints the object's final
// state and the moves whose checksums differed, and writes the moves it consumed to <dir>/moves.txt.
//   skelmore_test_launcher controlServer.cs <port> <dir>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::PacketRateToClient = 32;
$Pref::Net::PacketSize = 1000;
if (!setNetPort($Game::argv2))
   quit();

function GameConnection::onConnect(%this)
{
   echo("server: onConnect");
   $object = new TestControlObject(Driven);
   %this.setControlObject($object);
   %this.activateGhosting();
}

function GameConnection::onDrop(%this, %reason)
{
   echo("server: onDrop " @ %reason);
   echo("server: final " @ $object.getState());
   echo("server: mismatches " @ $object.getMismatches());
   echo("server: unknowns " @ $object.getUnknowns());
   $object.writeMoves($Game::argv3 @ "/moves.txt");
   schedule(100, 0, "quit");
}

schedule(80000, 0, "quit");
