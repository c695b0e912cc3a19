// A peer that links to <port> as <name> with $isDedicated set to <dedicated>, says hello, and leaves once it
// has the answer and the listener's message.
//   skelmore_test_launcher peerInitiator.cs <port> <name> <dedicated>
enableWinConsole(true);
$Pref::Net::BindAddress = "127.0.0.1";
$isDedicated = $Game::argv4;
setNetPort(0);
$answers = 0;

function PeerConnection::onConnectionAccepted(%this)
{
   echo("initiator: onConnectionAccepted");
   commandToPeer(%this, 'Hello', "from " @ $Game::argv3);
}

function PeerConnection::client_onConnectionAccepted(%this)
{
   echo("initiator: client_onConnectionAccepted");
   commandToPeer(%this, 'Hello', "from " @ $Game::argv3);
}

function PeerConnection::client_onConnectRequestRejected(%this, %reason)
{
   echo("initiator: client_onConnectRequestRejected " @ %reason);
   quit();
}

function clientCmdHello(%text)
{
   echo("initiator: Hello " @ %text);
   answered();
}

function answered()
{
   $answers++;
   if ($answers == 1)
      schedule(500, 0, "leave");
}

function leave()
{
   PeerLink.delete("done " @ $Game::argv3);
   schedule(100, 0, "quit");
}

%link = new PeerConnection(PeerLink);
%link.setJoinPassword("harbour");
%link.setConnectArgs($Game::argv3);
%link.connect("IP:127.0.0.1:" @ $Game::argv2);
schedule(60000, 0, "quit");
