// A game client that tries its server three times: with a wrong password, as a client the server turns
// away, and with 17 connect arguments of which the first 16 travel. It ends once the server drops it.
//   skelmore_test_launcher handshakeClient.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$attempt = 0;

function attempt()
{
   %connection = new GameConnection(ServerConnection);
   if ($attempt == 0)
      %connection.setJoinPassword("nope");
   else
      %connection.setJoinPassword("opensesame");
   if ($attempt == 1)
      %connection.setConnectArgs("full");
   if ($attempt == 2)
      %connection.setConnectArgs("a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11", "a12", "a13",
                                 "a14", "a15", "a16", "a17");
   $attempt++;
   %connection.connect("IP:127.0.0.1:" @ $Game::argv2);
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   echo("client: onConnectRequestRejected " @ %reason);
   schedule(100, 0, "attempt");
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   echo("client: onConnectRequestTimedOut");
   quit();
}

function GameConnection::onConnectionAccepted(%this)
{
   echo("client: onConnectionAccepted " @ (%this == GameConnection::getServerConnection()));
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("client: onConnectionDropped " @ %reason);
   schedule(200, 0, "quit");
}

attempt();
schedule(30000, 0, "quit");
