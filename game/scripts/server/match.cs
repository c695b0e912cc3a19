// The scripted match on a dedicated server: after the match's seconds of simulated time (counted from
// the server's start) it logs every character's health and the health kit's state, tells each client to
// log what it sees of the same objects, and ends once they have left. Five seconds before the end the
// guns fall silent, so that nothing changes while the clients catch up.

$Match::ceasefire = false;

function startMatch(%seconds)
{
   echo("match: " @ %seconds @ " s");
   schedule(%seconds > 5 ? (%seconds - 5) * 1000 : 0, 0, ceasefire);
   schedule(%seconds * 1000, 0, endMatch);
}

function ceasefire()
{
   $Match::ceasefire = true;
   if (isObject(Sentry))
      SentryBot::onNoEnemy(SentryBot, Sentry);
   echo("match: ceasefire");
}

// "name ghost" pairs of the match's characters and the health kit as the client sees them.
function matchObjects(%client)
{
   %list = "Sentry" SPC %client.getGhostID(Sentry) SPC "HealthKitA" SPC %client.getGhostID(HealthKitA);
   for (%i = 0; %i < ClientGroup.getCount(); %i++)
   {
      %other = ClientGroup.getObject(%i);
      if (isObject(%other.character))
         %list = %list SPC %other.playerName SPC %client.getGhostID(%other.character);
   }
   return %list;
}

function itemState(%item)
{
   return %item.isHidden() ? "taken" : "waiting";
}

function endMatch()
{
   echo("match: Sentry health " @ healthOf(Sentry) @ "%");
   for (%i = 0; %i < ClientGroup.getCount(); %i++)
   {
      %client = ClientGroup.getObject(%i);
      if (isObject(%client.character))
         echo("match: " @ %client.playerName @ " health " @ healthOf(%client.character) @ "%");
   }
   echo("match: HealthKitA " @ itemState(HealthKitA));
   $Match::over = true;
   for (%i = 0; %i < ClientGroup.getCount(); %i++)
      commandToClient(ClientGroup.getObject(%i), 'MatchEnd', matchObjects(ClientGroup.getObject(%i)));
   if (ClientGroup.getCount() == 0)
      quit();
}

function GameConnection::onMatchClientLeft(%client)
{
   // The leaving client is still in the group while it is told it goes.
   if ($Match::over && ClientGroup.getCount() <= 1)
   {
      echo("match: over");
      schedule(0, 0, quit);
   }
}
