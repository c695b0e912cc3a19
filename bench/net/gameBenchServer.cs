// The engine's side of the game packet benchmark: a game server on 127.0.0.1 that says when all <clients>
// have joined and ends once they have all left.
//   skelmore gameBenchServer.cs <port> <clients>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::PacketRateToClient = 32;
$Pref::Net::PacketSize = 1000;
$joined = 0;
$left = 0;
if (!setNetPort($Game::argv2))
   quit();

function GameConnection::onConnect(%this)
{
   $joined++;
   if ($joined == $Game::argv3)
      echo("server: all joined");
}

function GameConnection::onDrop(%this, %reason)
{
   $left++;
   if ($left == $Game::argv3)
      schedule(100, 0, "quit");
}

schedule(120000, 0, "quit");
