// A server for a link that loses packets: five ghosted objects whose messages change in thirty rounds,
// and a numbered message to every client each round; "done" follows the last round. It ends when every
// client has left.
//   skelmore lossyServer.cs <port> <clients>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$clientsExpected = $Game::argv3;
$clientsReady = 0;
$clientsLeft = 0;

if (!setNetPort($Game::argv2))
   quit();
for (%i = 0; %i < 5; %i++)
{
   %object = new SimpleNetObject("Thing" @ %i);
   %object.setMessage("thing" @ %i @ " v0");
}

function GameConnection::onConnect(%this)
{
   %this.activateGhosting();
}

function GameConnection::onGhostAlwaysObjectsReceived(%this)
{
   $clientsReady++;
   if ($clientsReady == $clientsExpected)
      schedule(100, 0, "round", 1);
}

function round(%number)
{
   %thing = %number % 5;
   ("Thing" @ %thing).setMessage("thing" @ %thing @ " v" @ %number);
   for (%i = 0; %i < ClientGroup.getCount(); %i++)
      msg(ClientGroup.getObject(%i), "m" @ %number);
   if (%number < 30)
      schedule(60, 0, "round", %number + 1);
   else
   {
      for (%i = 0; %i < ClientGroup.getCount(); %i++)
         msg(ClientGroup.getObject(%i), "done");
      echo("server: last round");
   }
}

function GameConnection::onDrop(%this, %reason)
{
   $clientsLeft++;
   if ($clientsLeft == $clientsExpected)
      schedule(100, 0, "quit");
}

schedule(60000, 0, "quit");
