// The client of the network benchmark: it counts the remote commands that arrive and prints how long
// the first to the last took, or leaves when the server says the ghost updates are finished.
//   skelmore netClient.cs <port> <count>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$pref::Net::PacketRateToClient = 128;
$pref::Net::PacketRateToServer = 128;
$pref::Net::PacketSize = 1000;
setNetPort(0);
$expected = $Game::argv3;
$received = 0;

function onGhostAlwaysStarted(%count) {}
function onGhostAlwaysObjectReceived() {}

function clientCmdPayload(%text)
{
   if ($received == 0)
      $first = getRealTime();
   $received++;
   if ($received == $expected)
   {
      echo("client: events " @ $received @ " in " @ getRealTime() - $first @ " ms");
      schedule(100, 0, "quit");
   }
}

function clientCmdFinished()
{
   schedule(500, 0, "quit");
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
schedule(120000, 0, "quit");
