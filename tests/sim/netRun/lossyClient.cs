// A client for a link that loses packets: it connects to 127.0.0.1:<port>, gives the server's rounds and
// the repair of what was lost eight seconds, prints how many ghosts it holds and leaves.
//   skelmore lossyClient.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function onGhostAlwaysStarted(%count) {}
function onGhostAlwaysObjectReceived() {}

function GameConnection::onConnectRequestTimedOut(%this)
{
   echo("client: onConnectRequestTimedOut");
   quit();
}

function GameConnection::onConnectionAccepted(%this)
{
   schedule(8000, 0, "leave");
}

function leave()
{
   echo("client: ghosts " @ ServerConnection.getGhostsActive());
   quit();
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
schedule(60000, 0, "quit");
