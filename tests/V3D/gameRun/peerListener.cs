// A peer that takes links on <port> with the peer password, answers each one's commands and messages, and
// ends after two links have gone.
//   skelmore_test_launcher peerListener.cs <port>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$Server::Password = "harbour";
$Pref::Server::Password = "not this one";
$isDedicated = 1;
$drops = 0;
if (!setNetPort($Game::argv2))
   quit();

function PeerConnection::onConnect(%this, %name)
{
   echo("listener: onConnect " @ %name);
   %this.name = %name;
}

function serverCmdHello(%link, %text)
{
   echo("listener: Hello " @ %text @ " from " @ %link.name);
   commandToPeer(%link, 'Hello', "back to " @ %link.name);
   msg(%link, "note for " @ %link.name);
}

function PeerConnection::onDrop(%this, %reason)
{
   echo("listener: onDrop " @ %this.name @ " " @ %reason);
   $drops++;
   if ($drops == 2)
      schedule(100, 0, "quit");
}

schedule(60000, 0, "quit");
