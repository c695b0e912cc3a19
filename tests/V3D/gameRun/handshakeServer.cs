// A game server that asks for a password and turns away a client whose first argument is "full". It kicks
// the first client it takes and ends once that client is gone.
//   skelmore_test_launcher handshakeServer.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Server::Password = "opensesame";
if (!setNetPort($Game::argv2))
   quit();

function joined(%count, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15, %a16)
{
   %text = "";
   for (%i = 0; %i < %count; %i++)
      %text = %text @ "|" @ %a[%i];
   return %text;
}

function GameConnection::onConnectRequest(%this, %address, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9,
                                          %a10, %a11, %a12, %a13, %a14, %a15, %a16)
{
   %local = strstr(%address, "IP:127.0.0.1:") == 0 ? "loopback" : %address;
   echo("server: onConnectRequest " @ %local @ joined(17, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9,
        %a10, %a11, %a12, %a13, %a14, %a15, %a16));
   if (%a0 $= "full")
      return "Full";
   return "";
}

function GameConnection::onConnect(%this, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12,
                                   %a13, %a14, %a15, %a16)
{
   echo("server: onConnect" @ joined(17, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12,
        %a13, %a14, %a15, %a16));
   %this.schedule(300, "delete", "Kicked");
}

function GameConnection::onDrop(%this, %reason)
{
   echo("server: onDrop " @ %reason);
   schedule(300, 0, "quit");
}

schedule(30000, 0, "quit");
