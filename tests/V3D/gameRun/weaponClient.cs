// A game client whose game root is <root> (which holds the server's shapes): it waits for the carrier the
// server always scopes to reach the "Manual" state, prints the fire count at each fire entry it saw and the
// states it passed through, and leaves.
//   skelmore_test_launcher weaponClient.cs <port> <root>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
if (!mountGameRoot($Game::argv3))
   quit();
setNetPort(0);
$states = "";

function carrier()
{
   for (%i = 0; %i < ServerConnection.getCount(); %i++)
      if (ServerConnection.getObject(%i).getClassName() $= "TestImageCarrier")
         return ServerConnection.getObject(%i);
   return 0;
}

function look()
{
   %carrier = carrier();
   if (isObject(%carrier))
   {
      %state = %carrier.getImageState(0);
      if (%state !$= getWord($states, getWordCount($states) - 1))
         $states = trim($states SPC %state);
      if (%state $= "Manual")
      {
         echo("client: fires " @ %carrier.getFireEntries(0));
         echo("client: states " @ $states);
         ServerConnection.delete();
         schedule(100, 0, "quit");
         return;
      }
   }
   schedule(50, 0, "look");
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
look();
schedule(80000, 0, "quit");
