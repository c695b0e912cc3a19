// The game server: loads a mission, sends each client the datablocks and the world, spawns its character
// with the gun after the fly-by, and runs the shells, the health kit and the chat.

$Server::missionSequence = 0;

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
}

function GameConnection::spawnCharacter(%client)
{
   %at = PlayerSpawn.getPosition();
   %character = new Player()
   {
      dataBlock = OutpostCharacter;
      position = %at;
      client = %client;
   };
   MissionCleanup.add(%character);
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
   %shell = new Projectile()
   {
      dataBlock = ShellProjectile;
      initialPosition = %shooter.getMuzzlePoint(%slot);
      initialVelocity = VectorScale(%shooter.getMuzzleVector(%slot), ShellProjectile.muzzleVelocity);
      sourceObject = %shooter;
      sourceSlot = %slot;
   };
   MissionCleanup.add(%shell);
}

function ShellProjectile::onCollision(%data, %shell, %hit, %fade, %position, %normal)
{
   if (%hit.getType() & $TypeMasks::ShapeBaseObjectType)
      %hit.applyDamage(%data.directDamage);
}

function OutpostCharacter::onDamage(%data, %character, %delta)
{
   echo("server: health " @ mFloor(100 * (1 - %character.getDamagePercent())) @ "%");
}

function OutpostCharacter::onCollision(%data, %character, %other)
{
   if (%other.getClassName() $= "Item" && !%other.isHidden() && %character.getDamageLevel() > 0)
   {
      %character.applyRepair(%other.getDataBlock().repairAmount);
      %other.setHidden(true);
      %other.schedule(20000, "setHidden", false);
      if (isObject(%character.client))
         chatTo(%character.client, "You pick up " @ %other.getDataBlock().pickUpName @ ".");
   }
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
