// A server of the network test objects on 127.0.0.1: it ghosts a greeting object to every client,
// changes its message and sends each client a message once all are ready, ghosts a second object and
// removes it again, and ends when every client has left.
//   skelmore server.cs <port> <clients>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$clientsExpected = $Game::argv3;
$clientsReady = 0;
$clientsLeft = 0;

if (!setNetPort($Game::argv2))
   quit();
new SimpleNetObject(Greeter);

function GameConnection::onConnect(%this)
{
   echo("server: client connected");
   %this.activateGhosting();
}

function GameConnection::onGhostAlwaysObjectsReceived(%this)
{
   $clientsReady++;
   if ($clientsReady == $clientsExpected)
      schedule(300, 0, "everyoneReady");
}

function everyoneReady()
{
   Greeter.setMessage("Good morning");
   for (%i = 0; %i < ClientGroup.getCount(); %i++)
      msg(ClientGroup.getObject(%i), "private note");
   new SimpleNetObject(Visitor);
   Visitor.setMessage("Visitor arrives");
   schedule(1000, 0, "removeVisitor");
}

function removeVisitor()
{
   Visitor.delete();
   echo("server: visitor removed");
}

function GameConnection::onDrop(%this, %reason)
{
   echo("server: onDrop " @ %reason);
   $clientsLeft++;
   if ($clientsLeft == $clientsExpected)
      schedule(100, 0, "quit");
}

schedule(40000, 0, "quit");
