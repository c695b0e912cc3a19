// PeerConnection: its handshake, lifecycle callbacks and script methods.
#include "V3D/peerConnection.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sim/netInterface.h"

// Runs both ends of the connection handshake and reports its outcome to script. Each step lets
// Parent read or write its part first and then handles the connect arguments, so both ends walk
// the stream in the same order. Most lifecycle events go to script through callback, which picks
// the method name for this process. The disconnect reason is only stored when it is set; onRemove
// later sends it to the peer and passes it to script, so it has to be set before the object is
// deleted.
IMPLEMENT_CONOBJECT(PeerConnection);

namespace
{
   const ConnectArguments::Protocol PeerProtocol = {PeerConnection::GameString, PeerConnection::CurrentProtocolVersion,
                                                    PeerConnection::MinRequiredProtocolVersion};
}

std::string PeerConnection::callbackName(const char* name)
{
   // Read on each call, so a change of the variable applies from the next callback on. With 0,
   // "onConnectionTimedOut" becomes "client_onConnectionTimedOut".
   if (dAtoi(Con::getVariable("$isDedicated")) != 0)
      return name;
   return std::string("client_") + name;
}

void PeerConnection::callback(const char* name, const char* argument)
{
   const std::string method = callbackName(name);
   // A null argument calls the script method without one, instead of passing an empty text.
   if (argument)
      Con::executef3(this, method.c_str(), argument);
   else
      Con::executef2(this, method.c_str());
}

void PeerConnection::setDisconnectReason(const char* reason)
{
   mDisconnectReason = ConnectArguments::reasonText(reason);
}

void PeerConnection::writeConnectRequest(BitStream* stream)
{
   Parent::writeConnectRequest(stream);
   mConnectArgs.writeRequest(stream, PeerProtocol);
}

bool PeerConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   // The arguments are read only after Parent has accepted its part. A refusal by either returns
   // before the version is set.
   if (!Parent::readConnectRequest(stream, errorString) ||
       !mConnectArgs.admit(this, stream, PeerProtocol, Con::getVariable("Server::Password"), errorString))
      return false;
   // writeConnectAccept sends this value back to the requesting side, which stores it through
   // readConnectAccept.
   mProtocolVersion = CurrentProtocolVersion;
   return true;
}

void PeerConnection::writeConnectAccept(BitStream* stream)
{
   Parent::writeConnectAccept(stream);
   ConnectArguments::writeAccept(stream, mProtocolVersion);
}

bool PeerConnection::readConnectAccept(BitStream* stream, const char** errorString)
{
   return Parent::readConnectAccept(stream, errorString) &&
          ConnectArguments::readAccept(stream, PeerProtocol, &mProtocolVersion, errorString);
}

void PeerConnection::onConnectionEstablished(bool isInitiator)
{
   Parent::onConnectionEstablished(isInitiator);
   // Ghosting is switched off both ways and events stay on, as only events and script commands
   // travel here.
   setGhostFrom(false);
   setGhostTo(false);
   setSendingEvents(true);
   setTranslatesStrings(true);
   // The side that asked hears the callback name for its process; the accepting side hears plain
   // "onConnect" with the connect arguments.
   if (isInitiator)
   {
      Con::printf("Connection established %d", S32(getId()));
      callback("onConnectionAccepted");
   }
   else
      mConnectArgs.callWithArgs(this, "onConnect");
}

void PeerConnection::onTimedOut()
{
   Con::printf("Connection to server timed out");
   callback("onConnectionTimedOut");
}

void PeerConnection::onConnectTimedOut()
{
   callback("onConnectRequestTimedOut");
}

void PeerConnection::onDisconnect(const char* reason)
{
   Con::printf("Connection with peer lost.");
   // The peer's reason is the one this side's "onDrop" hears.
   setDisconnectReason(reason);
   // This gets the reason as it arrived, while "onDrop" gets the text kept by setDisconnectReason.
   callback("onConnectionDropped", reason);
}

void PeerConnection::onConnectionRejected(const char* reason)
{
   callback("onConnectRequestRejected", reason);
}

void PeerConnection::handleStartupError(const char* errorString)
{
   // Uses the same callback as a refusal by the peer, so script handles both in one place.
   callback("onConnectRequestRejected", errorString);
}

void PeerConnection::connectionError(const char* errorString)
{
   Con::printf("Client %d packet error: %s.", S32(getId()), errorString);
   // The peer gets this fixed text; the detailed error stays in the local console.
   setDisconnectReason("Packet Error.");
   if (!isRemoved())
      deleteObject();
}

void PeerConnection::onRemove()
{
   // Sending has to come before Parent::onRemove, while the connection is still whole. The packet
   // also needs a network connection and a NetInterface; "onDrop" needs only the established
   // state.
   if (isNetworkConnection() && isEstablishedConnection())
      if (NetInterface* net = NetInterface::get())
         net->sendDisconnectPacket(this, mDisconnectReason.c_str());
   // A request that was refused never linked anything to see off.
   if (isEstablishedConnection())
      Con::executef3(this, "onDrop", mDisconnectReason.c_str());
   Parent::onRemove();
}

ConsoleMethod(PeerConnection, setJoinPassword, void, 3, 3, "")
{
   object->getConnectArguments().setJoinPassword(argv[2]);
}

ConsoleMethod(PeerConnection, setConnectArgs, void, 3, 0, "")
{
   // argv[0] and argv[1] are the method name and the object, so setConnectArgs("a", "b") arrives
   // with argc 4 and passes on 2 arguments.
   object->getConnectArguments().setConnectArgs(argc - 2, argv + 2);
}

ConsoleMethod(PeerConnection, delete, void, 2, 3,
              "(string reason=NULL) Disconnect a client; reason is sent as part of the disconnect packet.")
{
   // Set before deleteObject, because onRemove reads the reason.
   if (argc == 3)
      object->setDisconnectReason(argv[2]);
   object->deleteObject();
}
