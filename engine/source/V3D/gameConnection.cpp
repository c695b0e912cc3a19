// GameConnection: the connect handshake, the lifecycle callbacks to script and the connection's end.
#include "V3D/gameConnection.h"

#include "V3D/gameBase.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "sim/netInterface.h"

// Carries a connection from the join request to its removal, one class serving both ends. The
// client writes the request and reads the accept; the server reads the request into its own
// argument object and writes the accept. Once established, the two roles set up opposite ghosting
// directions. Later handlers ask isConnectionToServer(): the client end tells script at once,
// while the server end mostly stores a disconnect reason, which onRemove passes to the peer and to
// onDrop.
IMPLEMENT_CONOBJECT(GameConnection);

S32 GameConnection::smLagThreshold = 0;

namespace
{
   /// The client's connection to its server; clears itself when that connection is deleted.
   SimObjectPtr<GameConnection>& serverConnection()
   {
      // A function-local static is built on first use, so it does not depend on the order in which
      // source files initialise their globals.
      static SimObjectPtr<GameConnection> connection;
      return connection;
   }

   // Request, admission and accept all use this one record, so both ends judge a peer by the same
   // values.
   const ConnectArguments::Protocol GameProtocol = {GameConnection::GameString,
                                                    GameConnection::CurrentProtocolVersion,
                                                    GameConnection::MinRequiredProtocolVersion};
}

GameConnection::GameConnection()
{
   // The list is a member, so the pointer it gets stays valid for the list's whole life.
   mMoveList.setConnection(this);
}

GameConnection::~GameConnection() = default;

void GameConnection::consoleInit()
{
   // Script writes straight into the static, so a changed preference applies without a setter;
   // until then it stays 0.
   Con::addVariable("Pref::Net::LagThreshold", TypeS32, &smLagThreshold);
}

GameConnection* GameConnection::getConnectionToServer()
{
   // Null until onConnectionEstablished has run as initiator, and null again once that connection
   // is deleted.
   return serverConnection();
}

void GameConnection::setDisconnectReason(const char* reason)
{
   // A later call replaces the earlier text; whatever is stored when onRemove runs is what gets
   // sent.
   mDisconnectReason = ConnectArguments::reasonText(reason);
}

//-----------------------------------------------------------------------------
// The handshake

void GameConnection::writeConnectRequest(BitStream* stream)
{
   // The parent's fields go first because readConnectRequest consumes them first; the two orders
   // must change together.
   Parent::writeConnectRequest(stream);
   mConnectArgs.writeRequest(stream, GameProtocol);
}

bool GameConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   // The || stops at the parent's refusal, so admit does not run on a stream already rejected. The
   // password is looked up for each request, so a change applies to the next join.
   if (!Parent::readConnectRequest(stream, errorString) ||
       !mConnectArgs.admit(this, stream, GameProtocol, Con::getVariable("Pref::Server::Password"), errorString))
      return false;
   mProtocolVersion = CurrentProtocolVersion;
   return true;
}

void GameConnection::writeConnectAccept(BitStream* stream)
{
   Parent::writeConnectAccept(stream);
   ConnectArguments::writeAccept(stream, mProtocolVersion);
}

bool GameConnection::readConnectAccept(BitStream* stream, const char** errorString)
{
   return Parent::readConnectAccept(stream, errorString) &&
          ConnectArguments::readAccept(stream, GameProtocol, &mProtocolVersion, errorString);
}

//-----------------------------------------------------------------------------
// The lifecycle

void GameConnection::onConnectionEstablished(bool isInitiator)
{
   Parent::onConnectionEstablished(isInitiator);
   setSendingEvents(true);
   setTranslatesStrings(true);
   // The field starts at 0; without this, the silence before the first packet would seem to reach
   // back to time 0.
   mLastPacketTime = Sim::getCurrentTime();
   if (isInitiator)
   {
      setGhostFrom(false);
      setGhostTo(true);
      // The role and the global pointer are set before the callback, so script in
      // onConnectionAccepted can already find its server connection.
      setIsConnectionToServer();
      serverConnection() = this;
      Con::printf("Connection established %d", S32(getId()));
      Con::executef2(this, "onConnectionAccepted");
   }
   else
   {
      setGhostFrom(true);
      setGhostTo(false);
      if (SimGroup* clients = Sim::getClientGroup())
         clients->addObject(this);
      // Set before the call: if onConnect deletes the client, onRemove still finds the flag and
      // calls onDrop.
      mConnectedToScript = true;
      mConnectArgs.callWithArgs(this, "onConnect");
   }
}

void GameConnection::onTimedOut()
{
   if (isConnectionToServer())
   {
      Con::printf("Connection to server timed out");
      Con::executef2(this, "onConnectionTimedOut");
   }
   else
   {
      Con::printf("Client %d timed out.", S32(getId()));
      // Only stored here; script hears it through onDrop when the connection is removed.
      setDisconnectReason("TimedOut");
   }
}

void GameConnection::onConnectTimedOut()
{
   Con::executef2(this, "onConnectRequestTimedOut");
}

void GameConnection::onDisconnect(const char* reason)
{
   if (isConnectionToServer())
   {
      Con::printf("Connection with server lost.");
      Con::executef3(this, "onConnectionDropped", reason);
   }
   else
   {
      Con::printf("Client %d disconnected.", S32(getId()));
      setDisconnectReason(reason);
   }
}

void GameConnection::onConnectionRejected(const char* reason)
{
   Con::executef3(this, "onConnectRequestRejected", reason);
}

void GameConnection::handleStartupError(const char* errorString)
{
   // Shares the rejection callback, so one script handler covers both a server's refusal and an
   // accept this client refused.
   Con::executef3(this, "onConnectRequestRejected", errorString);
}

void GameConnection::connectionError(const char* errorString)
{
   if (isConnectionToServer())
   {
      Con::printf("Connection error: %s.", errorString);
      Con::executef3(this, "onConnectionError", errorString);
   }
   else
   {
      Con::printf("Client %d packet error: %s.", S32(getId()), errorString);
      // The deletion below leads to onRemove, which reads this text, so it has to be set first.
      setDisconnectReason("Packet Error.");
   }
   if (!isRemoved())
      deleteObject();
}

void GameConnection::onRemove()
{
   if (isNetworkConnection() && isEstablishedConnection())
   {
      if (NetInterface* net = NetInterface::get())
         net->sendDisconnectPacket(this, mDisconnectReason.c_str());
   }
   else if (isLocalConnection() && isConnectionToServer())
   {
      // The client of an in-process pair takes its server side with it.
      if (NetConnection* server = getRemoteConnection())
      {
         // This end lets go of its partner before deleting it, so it is not left pointing at a
         // deleted object.
         setRemoteConnectionObject(nullptr);
         if (!server->isRemoved())
            server->deleteObject();
      }
   }
   // Only a client the server's script welcomed is seen off; a refused request never joined.
   if (!isConnectionToServer() && mConnectedToScript)
   {
      // Cleared before the call, so onDrop cannot run twice for one onConnect. The control and
      // camera objects are released only afterwards, so onDrop can still ask for them.
      mConnectedToScript = false;
      Con::executef3(this, "onDrop", mDisconnectReason.c_str());
   }
   // Another connection may have taken the object over since; the comparison keeps this one from
   // cutting off the new controller.
   if (GameBase* control = mControlObject)
      if (control->getControllingClient() == this)
         control->setControllingClient(nullptr);
   if (GameBase* camera = mCameraObject)
      if (camera->getControllingClient() == this)
         camera->setControllingClient(nullptr);
   mControlObject = nullptr;
   mCameraObject = nullptr;
   Parent::onRemove();
}
