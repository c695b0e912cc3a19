// The client's part of the scripted match: it records the connection from the moment the server accepts
// it, skips the fly-by and plays its role; at the server's word it logs what it sees of the match's
// characters and the health kit, ends the recording with the control-object trace and leaves. A replay
// plays such a recording back and logs the trace it ticks.
//   hunter: turns to the sentry, fires at it, then walks to the health kit.
//   scout: walks, strafes and jumps about the spawn point.

// The role names the player.
if ($Game::match !$= "")
   $Pref::Player::Name = $Game::match $= "hunter" ? "Hunter" : "Scout";

function GameConnection::onConnectionAccepted(%connection)
{
   echo("client: connected");
   if ($Game::record !$= "")
   {
      %connection.startRecording($Game::record);
      %connection.resetControlTrace();
      echo("client: recording " @ $Game::record);
   }
}

function onPlaying()
{
   if (ServerConnection.isDemoPlaying())
      return; // the recording holds the moves
   commandToServer('SkipFlyBy');
   echo("match: playing " @ $Game::match);
   if ($Game::match $= "hunter")
      hunt(0);
   else
      scout(0);
}

// One step of a role every half second of simulated time.
function hunt(%step)
{
   // Aim, and half a second later, once the turn is made, fire; the button comes up with the next aim.
   if (%step >= 3 && %step <= 29 && %step % 2 == 1)
   {
      if (%step > 3)
         $mvTriggerCount0++;
      if (%step == 3)
         $mvPitch += 0.05; // a little down, to the sentry's chest across the fifteen metres to its beat
      if (%step < 29)
         aimAtSentry();
   }
   else if (%step >= 4 && %step <= 28 && %step % 2 == 0)
      $mvTriggerCount0++;
   else if (%step == 30)
      $mvYaw += 3.14159; // back to the north, towards the health kit
   else if (%step == 32)
      $mvForwardAction = 1;
   else if (%step == 37)
      $mvForwardAction = 0;
   else if (%step > 40)
      return;
   schedule(500, 0, hunt, %step + 1);
}

function scout(%step)
{
   $mvForwardAction = %step >= 2 && %step < 8;
   $mvLeftAction = %step >= 10 && %step < 14;
   $mvBackwardAction = %step >= 16 && %step < 20;
   if (%step == 9 || %step == 21)
      $mvTriggerCount2++;
   if (%step > 24)
      return;
   schedule(500, 0, scout, %step + 1);
}

// The ghost of the first object of that class this client holds.
function ghostOfClass(%class)
{
   for (%i = 0; %i < ServerConnection.getCount(); %i++)
      if (ServerConnection.getObject(%i).getClassName() $= %class)
         return ServerConnection.getObject(%i);
   return 0;
}

// Turns the control object to face the sentry bot, a little ahead of it (the bearing of both from the
// y axis).
function aimAtSentry()
{
   %me = ServerConnection.getControlObject();
   %bot = ghostOfClass("AIBot");
   if (!isObject(%me) || !isObject(%bot))
      return;
   // Where the bot will be when a shell fired at the next step gets there, about 0.75 s on.
   %to = VectorSub(VectorAdd(%bot.getPosition(), VectorScale(%bot.getVelocity(), 0.75)), %me.getPosition());
   %facing = %me.getForwardVector();
   %turn = mAtan(getWord(%to, 0), getWord(%to, 1)) - mAtan(getWord(%facing, 0), getWord(%facing, 1));
   if (%turn > 3.14159)
      %turn -= 6.28318;
   else if (%turn < -3.14159)
      %turn += 6.28318;
   $mvYaw += %turn;
}

// Logs each "name ghost" pair as this client sees it, then the trace, and leaves.
function clientCmdMatchEnd(%objects)
{
   for (%i = 0; %i + 1 < getWordCount(%objects); %i += 2)
   {
      %name = getWord(%objects, %i);
      %seen = ServerConnection.resolveGhostID(getWord(%objects, %i + 1));
      if (!isObject(%seen))
         echo("seen: " @ %name @ " nothing");
      else if (%seen.getClassName() $= "Item")
         echo("seen: " @ %name @ " " @ (%seen.isHidden() ? "taken" : "waiting"));
      else
         echo("seen: " @ %name @ " health " @ mFloor(100 * (1 - %seen.getDamagePercent()) + 0.5) @ "%");
   }
   if (ServerConnection.isDemoRecording())
   {
      ServerConnection.stopRecording();
      echo("client: trace " @ ServerConnection.getControlTrace());
   }
   schedule(0, 0, quit);
}

function replayMatch(%file)
{
   new GameConnection(ServerConnection);
   if (!ServerConnection.playDemo(%file))
   {
      failGame("cannot play the recording " @ %file);
      return;
   }
   ServerConnection.resetControlTrace();
   echo("replay: playing " @ %file);
}

function demoPlaybackComplete()
{
   echo("replay: trace " @ $Demo::controlTrace);
   quit();
}
