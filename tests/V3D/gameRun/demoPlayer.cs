// Plays a recorded game connection back as fast as the ticks allow and writes the control object's trace
// to <trace>; prints the connection's dynamic fields as the recording restored them, and how the playback
// ended.
//   skelmore_test_launcher demoPlayer.cs <demo> <trace>
enableWinConsole(true);
$timeScale = 4;

function GameConnection::initialControlSet(%this)
{
   echo("player: initialControlSet");
   for (%i = 0; %i < %this.getDynamicFieldCount(); %i++)
      echo("player: field " @ %this.getDynamicField(%i));
   %this.getControlObject().traceFile = $Game::argv3;
}

function demoPlaybackComplete()
{
   echo("player: demoPlaybackComplete");
   schedule(100, 0, "quit");
}

new GameConnection(DemoConnection);
if (!DemoConnection.playDemo($Game::argv2))
{
   echo("player: playDemo failed");
   quit();
}
schedule(80000, 0, "quit");
