// A game client that prints, each time it changes, the height of the camera it controls and where the
// other cameras it holds are; it leaves once its camera has reached the last stage (z 102) and it has seen
// the same for a second.
//   skelmore_test_launcher cameraClient.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$last = "";
$still = 0;

function others(%own)
{
   %out = "";
   for (%i = 0; %i < ServerConnection.getCount(); %i++)
   {
      %object = ServerConnection.getObject(%i);
      if (%object.getClassName() $= "Camera" && %object != %own)
         %out = %out @ "[" @ %object.getPosition() @ "]";
   }
   return %out $= "" ? "none" : %out;
}

function look()
{
   %own = ServerConnection.getControlObject();
   if (isObject(%own))
   {
      %state = "z=" @ getWord(%own.getPosition(), 2) @ " others=" @ others(%own);
      if (%state !$= $last)
      {
         echo("client: " @ %state);
         $last = %state;
         $still = 0;
      }
      else if (getWord(%own.getPosition(), 2) == 102)
         $still++;
      if ($still > 10)
      {
         ServerConnection.delete();
         schedule(100, 0, "quit");
         return;
      }
   }
   schedule(100, 0, "look");
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
look();
schedule(60000, 0, "quit");
