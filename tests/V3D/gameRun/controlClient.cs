// A game client that drives its control object for 20 seconds with input that changes every 100 ms, then
// lets it rest for three seconds and leaves, printing its final state. It writes the object's trace to
// <dir>/trace.txt and, with record 1, its connection to <dir>/demo.dem; with a lag threshold it says when
// the lag icon would show and hide.
//   skelmore_test_launcher controlClient.cs <port> <dir> <record> <lagThresholdMs>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::LagThreshold = $Game::argv5;
$Pref::Net::PacketRateToServer = 32;
$Pref::Net::PacketSize = 1000;
setNetPort(0);
$driving = false;

function GameConnection::onConnectionAccepted(%this)
{
   echo("client: onConnectionAccepted");
   // Fields whose names begin with "demo", in any case, go into the recording.
   %this.DEMOharbour = "tide";
   %this.demoQuay = 2;
   %this.lighthouse = 3;
   if ($Game::argv4)
      %this.startRecording($Game::argv3 @ "/demo.dem");
}

function GameConnection::initialControlSet(%this)
{
   echo("client: initialControlSet");
   %this.getControlObject().traceFile = $Game::argv3 @ "/trace.txt";
   $driving = true;
   drive(0);
   schedule(20000, 0, "rest");
}

function GameConnection::setLagIcon(%this, %on)
{
   if ($Game::argv5 > 0)
      echo("client: setLagIcon " @ %on);
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   echo("client: onConnectRequestTimedOut");
   quit();
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("client: onConnectionDropped " @ %reason);
   quit();
}

function drive(%step)
{
   if (!$driving)
      return;
   $mvRightAction = ((%step % 7) - 3) / 4;
   $mvForwardAction = ((%step % 5) - 2) / 3;
   $mvYaw = ((%step % 3) - 1) * 0.05;
   schedule(100, 0, "drive", %step + 1);
}

function rest()
{
   $driving = false;
   $mvRightAction = 0;
   $mvForwardAction = 0;
   $mvYaw = 0;
   schedule(3000, 0, "finish");
}

function finish()
{
   echo("client: final " @ ServerConnection.getControlObject().getState());
   ServerConnection.stopRecording();
   ServerConnection.delete("done");
   schedule(100, 0, "quit");
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
schedule(80000, 0, "quit");
