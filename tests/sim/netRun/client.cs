// A client of the network test server: it connects to 127.0.0.1:<port>, reports the ghost-always
// start-up and how many ghosts it holds, and leaves once the server's second object is gone again.
//   skelmore client.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$ghosts = 0;

function onGhostAlwaysStarted(%count)
{
   echo("client: onGhostAlwaysStarted " @ %count);
}

function onGhostAlwaysObjectReceived()
{
   echo("client: ghost always object received");
}

function GameConnection::onConnectionAccepted(%this)
{
   echo("client: connected as " @ %this.getId());
   watchGhosts();
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   echo("client: onConnectRequestTimedOut");
   quit();
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   echo("client: rejected " @ %reason);
   quit();
}

function leave()
{
   ServerConnection.delete("Client left");
   quit();
}

function watchGhosts()
{
   if (!isObject(ServerConnection))
      return;
   %count = ServerConnection.getGhostsActive();
   if (%count != $ghosts)
   {
      echo("client: ghosts " @ %count);
      if ($ghosts == 2 && %count == 1)
         schedule(300, 0, "leave");
      $ghosts = %count;
   }
   schedule(20, 0, "watchGhosts");
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
schedule(40000, 0, "quit");
