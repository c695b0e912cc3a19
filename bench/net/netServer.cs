// The engine's side of the network benchmark: serves one client on 127.0.0.1 at the fastest rate the
// preferences allow and, once the client is ready, sends it either <count> remote commands carrying
// <size> characters each ("events"), or <count> rounds of updates to twenty ghosted objects, one round
// per server tick ("ghosts").
//   skelmore netServer.cs <port> events|ghosts <count> <size>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$pref::Net::PacketRateToClient = 128;
$pref::Net::PacketRateToServer = 128;
$pref::Net::PacketSize = 1000;
$mode = $Game::argv3;
$count = $Game::argv4;
// Letters and digits in turn: text of the kind scripts send, not a run the string coder squeezes away.
$letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
$payload = "";
for (%i = 0; %i < $Game::argv5; %i++)
   $payload = $payload @ getSubStr($letters, %i % 62, 1);

if (!setNetPort($Game::argv2))
   quit();
for (%i = 0; %i < 20; %i++)
   new SimpleNetObject("Bench" @ %i);

function GameConnection::onConnect(%this)
{
   %this.activateGhosting();
}

function GameConnection::onGhostAlwaysObjectsReceived(%this)
{
   $client = %this;
   if ($mode $= "events")
   {
      for (%i = 0; %i < $count; %i++)
         commandToClient($client, 'Payload', $payload);
   }
   else
   {
      $start = getRealTime();
      updateRound(0);
   }
}

function updateRound(%round)
{
   if (%round == $count)
   {
      echo("server: updates ran " @ getRealTime() - $start @ " ms");
      commandToClient($client, 'Finished');
      return;
   }
   // The first characters differ from round to round, so every update carries a new text.
   for (%i = 0; %i < 20; %i++)
      ("Bench" @ %i).setMessage(getSubStr(%round @ "-" @ $payload, 0, strlen($payload)));
   schedule(32, 0, "updateRound", %round + 1);
}

function GameConnection::onDrop(%this, %reason)
{
   quit();
}

schedule(120000, 0, "quit");
