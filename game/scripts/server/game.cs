// The game server: loads a mission, sends each client the datablocks and the world, spawns its character
// with the gun after the fly-by, and runs the shells, the health kit, the sentry bot and the chat.

$Server::missionSequence = 0;
$Server::spawnCount = 0;

// Loads levels/<name>.mis with the datablocks; false, with the reason in $Server::loadError, when the
// mission does not exist.
function loadMission(%name)
{
   %file = "levels/" @ %name @ ".mis";
   if (!isFile(%file))
   {
      $Server::loadError = "no mission named '" @ %name @ "' (looked for game/" @ %file @ ")";
      return false;
   }
   exec("scripts/server/datablocks.cs");
   exec(%file);
   new SimGroup(MissionCleanup);
   spawnSentry();
   $Server::mission = %name;
   $Server::missionSequence++;
   echo("Mission " @ %name @ " loaded");
   return true;
}

// --- joining ---------------------------------------------------------------------------------------------
function GameConnection::onConnect(%client, %name)
{
   %client.playerName = %name $= "" ? "Player" @ %client.getId() : %name;
   echo("server: " @ %client.playerName @ " joins");
   %client.transmitDataBlocks($Server::missionSequence);
}

function GameConnection::onDataBlocksDone(%client, %sequence)
{
   %client.activateGhosting();
   %client.spawnCharacter();
   %client.startFlyBy();
   chatToAll("Welcome to the outpost, " @ %client.playerName @ ".");
}

// The client holds every object that is always in scope: it may show the world.
function GameConnection::onGhostAlwaysObjectsReceived(%client)
{
   commandToClient(%client, 'StartPlaying');
}

function GameConnection::onDrop(%client, %reason)
{
   echo("server: " @ %client.playerName @ " leaves (" @ %reason @ ")");
   if (isObject(%client.character))
      %client.character.delete();
   if (isObject(%client.flyBy))
      %client.flyBy.delete();
   %client.onMatchClientLeft();
}

function GameConnection::spawnCharacter(%client)
{
   // Characters spawn a little apart, so that two joining together do not stand in each other.
   %slot = $Server::spawnCount % 3;
   $Server::spawnCount++;
   %at = VectorAdd(PlayerSpawn.getPosition(), getWord("0 2 -2", %slot) SPC "0 0");
   %character = new Player()
   {
      dataBlock = OutpostCharacter;
      position = %at;
      client = %client;
   };
   MissionCleanup.add(%character);
   readyToFight(%character);
   %character.mountImage(GunImage, 0);
   %client.character = %character;
}

// The fly-by follows the mission's FlyByPath; at its last marker the client takes its character.
function GameConnection::startFlyBy(%client)
{
   %camera = new PathCamera() { dataBlock = FlyByCamera; client = %client; };
   MissionCleanup.add(%camera);
   %camera.scopeToClient(%client);
   for (%i = 0; %i < FlyByPath.getCount(); %i++)
   {
      %marker = FlyByPath.getObject(%i);
      %camera.pushBack(%marker.getTransform(), 12, "Normal", "Spline");
   }
   %camera.setState("forward");
   %client.flyBy = %camera;
   %client.setControlObject(%camera);
}

function FlyByCamera::onNode(%data, %camera, %node)
{
   if (%node == FlyByPath.getCount() - 1)
      %camera.client.endFlyBy();
}

function GameConnection::endFlyBy(%client)
{
   if (isObject(%client.character))
      %client.setControlObject(%client.character);
   echo("server: " @ %client.playerName @ " takes control");
}

function serverCmdSkipFlyBy(%client)
{
   %client.endFlyBy();
}

// --- the gun, the shells and the health kit ---------------------------------------------------------------
function GunImage::onFire(%data, %shooter, %slot)
{
   if ($Match::ceasefire)
      return;
   %shell = new Projectile()
   {
      dataBlock = ShellProjectile;
      initialPosition = %shooter.getMuzzlePoint(%slot);
      initialVelocity = VectorScale(%shooter.getMuzzleVector(%slot), ShellProjectile.muzzleVelocity);
      sourceObject = %shooter;
      sourceSlot = %slot;
   };
   // The shell forgets its source a few ticks after it leaves the muzzle; the hit is told who fired it.
   %shell.shooter = %shooter;
   MissionCleanup.add(%shell);
}

function ShellProjectile::onCollision(%data, %shell, %hit, %fade, %position, %normal)
{
   if (!(%hit.getType() & $TypeMasks::ShapeBaseObjectType))
      return;
   %hit.applyDamage(%data.directDamage);
   %shooter = %shell.shooter;
   if (%hit.getClassName() $= "AIBot" && isObject(%shooter) && %shooter != %hit && !%hit.isDead())
      %hit.setEnemy(%shooter);
}

// The name the server's log gives a character: its player's, or the bot's own.
function characterName(%character)
{
   return isObject(%character.client) ? %character.client.playerName : %character.getName();
}

function healthOf(%character)
{
   return mFloor(100 * (1 - %character.getDamagePercent()) + 0.5);
}

// A shape starts invincible, with a maximum damage of its own: a character takes the datablock's.
function readyToFight(%character)
{
   %character.setMaxDamage(%character.getDataBlock().maxDamage);
   %character.setInvincible(false);
}

// Damage as far as the datablock's disabled level brings the character down.
function OutpostCharacter::onDamage(%data, %character, %delta)
{
   echo("server: health " @ characterName(%character) @ " " @ healthOf(%character) @ "%");
   if (%character.isEnabled() && %character.getDamageLevel() >= %data.disabledLevel)
      %character.setDamageState("Disabled");
}

// A player that falls gets a new character at the spawn point a moment later.
function OutpostCharacter::onDisabled(%data, %character, %state)
{
   echo("server: " @ characterName(%character) @ " is down");
   %client = %character.client;
   if (isObject(%client))
      %client.schedule(3000, "respawn", %character);
}

function GameConnection::respawn(%client, %fallen)
{
   if (isObject(%fallen))
      %fallen.delete();
   %client.spawnCharacter();
   %client.setControlObject(%client.character);
   echo("server: " @ %client.playerName @ " respawns");
}

// --- the sentry --------------------------------------------------------------------------------------------
// An AI bot that walks the mission's SentryPath to and fro; a shell that hits it makes the shooter its
// enemy: it stops, turns to face them and fires the player's gun until they fall or it does.
function spawnSentry()
{
   if (!isObject(SentryPath) || SentryPath.getCount() == 0)
      return;
   %bot = new AIBot(Sentry)
   {
      dataBlock = SentryBot;
      position = SentryPath.getObject(0).getPosition();
   };
   MissionCleanup.add(%bot);
   readyToFight(%bot);
   %bot.mountImage(GunImage, 0);
   %bot.setMoveSpeed(0.5);
   %bot.allowTacticalMovement(false);
   %bot.attackParams(60, 30);
   %bot.marker = 0;
   %bot.step = 1;
   %bot.patrol();
}

function AIBot::patrol(%bot)
{
   %bot.setMoveDestination(SentryPath.getObject(%bot.marker).getPosition());
}

function SentryBot::onReachDestination(%data, %bot)
{
   if (%bot.hasEnemy())
      return;
   %last = SentryPath.getCount() - 1;
   if (%bot.marker + %bot.step < 0 || %bot.marker + %bot.step > %last)
      %bot.step = -%bot.step;
   %bot.marker += %bot.step;
   %bot.patrol();
}

function SentryBot::onNewEnemy(%data, %bot)
{
   echo("server: Sentry fights " @ characterName(%bot.getEnemy()));
   %bot.stop();
   %bot.setAimObject(%bot.getEnemy(), "0 0 1.2");
   if (!isEventPending(%bot.shooting))
      %bot.shooting = %bot.schedule(600, "shoot");
}

function SentryBot::onNoEnemy(%data, %bot)
{
   %bot.clearAim();
   %bot.setImageTrigger(0, false);
   cancel(%bot.shooting);
   if (!%bot.isDead())
      %bot.patrol();
}

// One shot while the enemy stands in sight and in range, then the next a little later.
$Sentry::range = 20;

function AIBot::shoot(%bot)
{
   if (%bot.isDead() || !%bot.hasEnemy())
      return;
   %enemy = %bot.getEnemy();
   if (%bot.isInLOS(%enemy) && VectorDist(%bot.getPosition(), %enemy.getPosition()) <= $Sentry::range)
   {
      %bot.setImageTrigger(0, true);
      %bot.schedule(100, "setImageTrigger", 0, false);
   }
   %bot.shooting = %bot.schedule(1500, "shoot");
}

function SentryBot::onDamage(%data, %bot, %delta)
{
   OutpostCharacter::onDamage(%data, %bot, %delta);
}

function SentryBot::onDisabled(%data, %bot, %state)
{
   echo("server: Sentry is down");
   %bot.setImageTrigger(0, false);
   cancel(%bot.shooting);
   %bot.stop();
}

function OutpostCharacter::onCollision(%data, %character, %other)
{
   if (%other.getClassName() $= "Item" && !%other.isHidden() && %character.getDamageLevel() > 0)
   {
      %character.applyRepair(%other.getDataBlock().repairAmount);
      %other.setHidden(true);
      echo("server: " @ characterName(%character) @ " takes " @ %other.getName());
      schedule(10000, %other, itemBack, %other);
      if (isObject(%character.client))
         chatTo(%character.client, "You pick up " @ %other.getDataBlock().pickUpName @ ".");
   }
}

function itemBack(%item)
{
   %item.setHidden(false);
   echo("server: " @ %item.getName() @ " is back");
}

// --- chat ------------------------------------------------------------------------------------------------
function chatTo(%client, %text)
{
   commandToClient(%client, 'ChatLine', %text);
}

function chatToAll(%text)
{
   for (%i = 0; %i < ClientGroup.getCount(); %i++)
      chatTo(ClientGroup.getObject(%i), %text);
}

function serverCmdChat(%client, %text)
{
   chatToAll(%client.playerName @ ": " @ %text);
}
