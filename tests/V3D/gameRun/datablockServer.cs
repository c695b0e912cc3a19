// A game server whose game root is <root> (which holds sounds/beep.wav): it sends its datablocks, among
// them a sound profile of that file, to its one client and drops it once the client has loaded them all.
//   skelmore_test_launcher datablockServer.cs <port> <root>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
if (!mountGameRoot($Game::argv3) || !setNetPort($Game::argv2))
   quit();

for (%i = 0; %i < 12; %i++)
   eval("datablock SFXDescription(Quiet" @ %i @ ") { volume = " @ %i / 12 @ "; };");
datablock SFXDescription(BeepDescription) { volume = 0.5; };
datablock SFXProfile(BeepProfile) { filename = "sounds/beep.wav"; description = BeepDescription; };

function GameConnection::onConnect(%this)
{
   %this.transmitDataBlocks(7);
}

function GameConnection::onDataBlocksDone(%this, %sequence)
{
   echo("server: onDataBlocksDone " @ %sequence);
   %this.schedule(200, "delete", "loaded");
}

function GameConnection::onDrop(%this, %reason)
{
   schedule(100, 0, "quit");
}

schedule(60000, 0, "quit");
