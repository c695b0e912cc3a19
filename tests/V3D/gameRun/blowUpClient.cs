// A game client whose game root is <root> (which holds the server's shapes): once the shape it controls is
// Destroyed it prints the debris pieces and explosions its server connection holds and where the pieces start;
// then, once the pieces' three seconds have passed, how many are left, and leaves.
//   skelmore_test_launcher blowUpClient.cs <port> <root>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
if (!mountGameRoot($Game::argv3))
   quit();
setNetPort(0);
new SimGroup(ClientMissionCleanup);

function held(%class)
{
   %count = 0;
   for (%i = 0; %i < ServerConnection.getCount(); %i++)
      if (ServerConnection.getObject(%i).getClassName() $= %class)
         %count++;
   return %count;
}

function pieces()
{
   return held("Debris");
}

function look()
{
   %shape = ServerConnection.getControlObject();
   if (isObject(%shape) && %shape.getDamageState() $= "Destroyed")
   {
      echo("client: pieces=" @ pieces() @ " explosions=" @ held("Explosion"));
      for (%i = 0; %i < ServerConnection.getCount(); %i++)
      {
         %object = ServerConnection.getObject(%i);
         if (%object.getClassName() $= "Debris")
            echo("client: piece at " @ %object.getPosition() @ " lifetime " @ %object.lifetime);
      }
      schedule(4000, 0, "later");
      return;
   }
   schedule(50, 0, "look");
}

function later()
{
   echo("client: later pieces=" @ pieces());
   ServerConnection.delete();
   schedule(100, 0, "quit");
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
look();
schedule(60000, 0, "quit");
