// The client: joins a server (its own, or one named with -connect), shows the loading bar while the
// datablocks and the world arrive, then the play screen; reads the keyboard and the mouse into moves.

exec("scripts/client/loadingGui.gui");
exec("scripts/client/playGui.gui");
exec("scripts/client/keys.cs");

new SimGroup(ClientMissionCleanup);

function showLoading()
{
   LoadingBar.setValue(0);
   $Client::loadingShown = -1;
   Canvas.setContent(LoadingGui);
}

// The bar's share of the datablocks goes to 80 per cent, the world's objects fill the rest.
function setLoadingProgress(%fraction)
{
   LoadingBar.setValue(%fraction);
   %percent = mFloor(100 * %fraction);
   if (%percent != $Client::loadingShown)
   {
      $Client::loadingShown = %percent;
      if (%percent % 10 == 0)
         echo("Loading " @ %percent @ "%");
   }
}

function onDataBlockObjectReceived(%index, %total)
{
   setLoadingProgress(0.8 * (%index + 1) / %total);
}

function onGhostAlwaysStarted(%count)
{
   $Client::ghostTotal = %count;
   $Client::ghostsReceived = 0;
}

function onGhostAlwaysObjectReceived()
{
   $Client::ghostsReceived++;
   if ($Client::ghostTotal > 0)
      setLoadingProgress(0.8 + 0.2 * $Client::ghostsReceived / $Client::ghostTotal);
}

// The server says when this client holds every object that is always in scope.
function clientCmdStartPlaying()
{
   startPlaying();
}

function startPlaying()
{
   setLoadingProgress(1);
   Canvas.setContent(PlayGui);
   MoveMap.push();
   echo("client: playing");
   if (isFunction("onPlaying"))
      onPlaying();
}

function clientCmdChatLine(%text)
{
   ChatLine.setText(%text);
   echo("chat: " @ %text);
}

function openChat()
{
   ChatEdit.setText("");
   ChatEdit.setVisible(true);
   ChatEdit.makeFirstResponder(true);
}

function sendChat()
{
   %text = ChatEdit.getValue();
   closeChat();
   if (%text !$= "")
      commandToServer('Chat', %text);
}

function closeChat()
{
   ChatEdit.setVisible(false);
   ChatEdit.makeFirstResponder(false);
}

// --- joining -----------------------------------------------------------------------------------------------
function GameConnection::onConnectionAccepted(%connection)
{
   echo("client: connected");
}

function GameConnection::onConnectRequestRejected(%connection, %reason)
{
   failGame("the server refused the connection (" @ %reason @ ")");
}

function GameConnection::onConnectRequestTimedOut(%connection)
{
   failGame("no answer from " @ $Client::address);
}

function GameConnection::onConnectionTimedOut(%connection)
{
   failGame("the connection to " @ $Client::address @ " timed out");
}

function GameConnection::onConnectionDropped(%connection, %reason)
{
   echo("client: dropped (" @ %reason @ ")");
   quit();
}

// Joins the server in this process.
function connectLocally()
{
   showLoading();
   %connection = new GameConnection(ServerConnection);
   %connection.setConnectArgs($Pref::Player::Name);
   %connection.connectLocal();
}

function connectTo(%address)
{
   $Client::address = %address;
   showLoading();
   %connection = new GameConnection(ServerConnection);
   %connection.setConnectArgs($Pref::Player::Name);
   %connection.connect(%address);
}
