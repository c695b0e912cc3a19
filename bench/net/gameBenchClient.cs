// A client of the game packet benchmark: it joins 127.0.0.1:<port>, holds its forward input down so that
// every move carries something, and leaves after <seconds>.
//   skelmore gameBenchClient.cs <port> <seconds>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Net::PacketRateToServer = 32;
$Pref::Net::PacketRateToClient = 32;
$Pref::Net::PacketSize = 1000;
setNetPort(0);
$mvForwardAction = 1;

function leave()
{
   ServerConnection.delete("done");
   schedule(100, 0, "quit");
}

new GameConnection(ServerConnection);
ServerConnection.connect("IP:127.0.0.1:" @ $Game::argv2);
schedule($Game::argv3 * 1000, 0, "leave");
