// The client's part of the scripted match: it records the connection from the moment the server accepts
// it, skips the fly-by and plays its role; at the server's word it logs what it sees of the match's
// characters and the health kit, ends the recording with the control-object trace and leaves. A replay
// plays such a recording back and logs the trace it ticks.
//   hunter: turns to the sentry and fires at it; once hurt it walks to the health kit and takes it.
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
   {
      // Through the character's own eye: the shells go where the eye looks.
      ServerConnection.setFirstPerson(true);
      hunt(0);
   }
   else
      scout(0);
}

// One step of a role every half second of simulated time. The hunter aims at the sentry and, half a
// second later, once the turn is made, fires; the button comes up with the next aim. Once hurt (or when
// no shot of the sentry's finds it for half a minute) it walks to the health kit until it has it.
$Hunter::goal = "sentry";

function hunt(%step)
{
   %me = ServerConnection.getControlObject();
   if ($Hunter::goal $= "sentry" && %step >= 3)
   {
      if ($mvTriggerCount0 % 2 == 1)
         $mvTriggerCount0++; // the button up
      if ((isObject(%me) && %me.getDamagePercent() > 0) || %step > 60)
      {
         $Hunter::goal = "kit";
         echo("match: hunter goes for the health kit");
      }
      else if (%step % 2 == 1)
         aimAt(sentryChest());
      else
         $mvTriggerCount0++; // the button down: one shot
   }
   if ($Hunter::goal $= "kit")
   {
      %kit = ghostOfClass("Item");
      if (!isObject(%me) || !isObject(%kit) || %kit.isHidden() || %step > 100)
      {
         $mvForwardAction = 0;
         echo("match: hunter stops");
         return;
      }
      // Level with the eye, so that the walk stays on the ground.
      aimAt(getWords(%kit.getPosition(), 0, 1) SPC getWord(%me.getEyePoint(), 2));
      $mvForwardAction = 1;
   }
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

// Where the sentry bot's chest will be when a shell fired at the next step gets there, about 0.75 s on.
function sentryChest()
{
   %bot = ghostOfClass("AIBot");
   if (!isObject(%bot))
      return "";
   return VectorAdd(VectorAdd(%bot.getPosition(), VectorScale(%bot.getVelocity(), 0.75)), "0 0 1.25");
}

// Turns the control object's eye to the point: the yaw by the bearing of both from the y axis, the pitch
// by their slopes (the pitch turns the eye down).
function aimAt(%point)
{
   %me = ServerConnection.getControlObject();
   if (!isObject(%me) || %point $= "")
      return;
   %to = VectorSub(%point, %me.getEyePoint());
   %facing = %me.getEyeVector();
   %turn = mAtan(getWord(%to, 0), getWord(%to, 1)) - mAtan(getWord(%facing, 0), getWord(%facing, 1));
   if (%turn > 3.14159)
      %turn -= 6.28318;
   else if (%turn < -3.14159)
      %turn += 6.28318;
   $mvYaw += %turn;
   %level = VectorLen(getWord(%to, 0) SPC getWord(%to, 1) SPC 0);
   $mvPitch += mAsin(getWord(%facing, 2)) - mAtan(getWord(%to, 2), %level);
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
