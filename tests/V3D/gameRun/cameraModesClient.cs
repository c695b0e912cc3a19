// A game client that prints the mode and position of the camera it controls each time they change, and
// leaves once the camera has flown at 7 8 50 for a second.
//   skelmore_test_launcher cameraModesClient.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$last = "";
$still = 0;

function look()
{
   %camera = ServerConnection.getControlObject();
   if (isObject(%camera))
   {
      %state = "mode=" @ %camera.getMode() @ " at=" @ %camera.getPosition();
      if (%state !$= $last)
      {
         echo("client: " @ %state);
         $last = %state;
         $still = 0;
      }
      else if (%state $= "mode=Fly at=7 8 50")
         $still++;
      if ($still > 10)
      {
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
schedule(60000, 0, "quit");
