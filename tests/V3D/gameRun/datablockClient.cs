// A game client whose game root is <root> (empty): it takes the server's datablocks, fetching the sound
// file it lacks, and says what it received and whether the file is there when the server drops it.
//   skelmore_test_launcher datablockClient.cs <port> <root>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
if (!mountGameRoot($Game::argv3))
   quit();
setNetPort(0);
$received = 0;

function onDataBlockObjectReceived(%index, %total)
{
   $received++;
   $total = %total;
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("client: onConnectionDropped " @ %reason);
   echo("client: received " @ $received @ " of " @ $total);
   echo("client: file " @ isFile("sounds/beep.wav"));
   echo("client: profile " @ BeepProfileCopy());
   schedule(100, 0, "quit");
}

function BeepProfileCopy()
{
   // The server's datablocks carry no names: the profile is found by its description.
   for (%id = 3; %id < 1027; %id++)
      if (isObject(%id) && %id.getClassName() $= "SFXProfile")
         return %id.filename;
   return "none";
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
schedule(60000, 0, "quit");
