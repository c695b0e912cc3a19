// A game client whose game root is <root> (which holds shapes/crate.dts): it prints what it sees of the
// shape it controls each time that changes, and leaves once a rider on it has come to rest for a second.
//   skelmore_test_launcher shapeClient.cs <port> <root>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
if (!mountGameRoot($Game::argv3))
   quit();
setNetPort(0);
$last = "";

function look()
{
   %shape = ServerConnection.getControlObject();
   if (isObject(%shape))
   {
      %rider = %shape.getMountedObjectCount() ? %shape.getMountedObject(0).getPosition() : "none";
      %state = "team=" @ %shape.getTeamId() @ " damage=" @ %shape.getDamageLevel() @ " state=" @
               %shape.getDamageState() @ " name=" @ %shape.getShapeName() @ " skin=" @ %shape.getSkinName() @
               " cloaked=" @ %shape.isCloaked() @ " at=" @ %shape.getPosition() @ " rider=" @ %rider;
      if (%state !$= $last)
      {
         echo("client: " @ %state);
         $last = %state;
         $still = 0;
      }
      else if (%rider !$= "none" && %shape.getPosition() !$= "0 0 0")
         $still++;
      if ($still > 4)
      {
         ServerConnection.delete();
         schedule(100, 0, "quit");
         return;
      }
   }
   schedule(200, 0, "look");
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
look();
schedule(60000, 0, "quit");
