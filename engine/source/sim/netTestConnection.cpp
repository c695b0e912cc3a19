// The test connection class and its script methods.
#include "sim/netTestConnection.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "sim/netInterface.h"

// One flag, mPeerGone, links the ways a connection can end to its removal. The handlers for a
// lost, refused or failed connection set it and then call script, and onRemove reads it to decide
// whether the peer still has to be told. Establishment picks the ghosting direction by side and
// calls script last.
IMPLEMENT_CONOBJECT(NetTestConnection);

void NetTestConnection::onConnectionEstablished(bool isInitiator)
{
   if (isInitiator)
   {
      setIsConnectionToServer();
      setGhostTo(true);
   }
   else
   {
      setGhostFrom(true);
      if (SimGroup* clients = Sim::getClientGroup())
         clients->addObject(this);
   }
   setTranslatesStrings(true);
   setSendingEvents(true);
   // Script runs after the flags are set, so the callback can already activate ghosting or send
   // events.
   Con::executef3(this, "onConnectionEstablished", isInitiator ? "1" : "0");
}

// The flag is set before script runs, because the callback may delete this object and onRemove
// would then send a packet to a peer that has gone.
void NetTestConnection::onTimedOut()
{
   mPeerGone = true;
   Con::executef2(this, "onTimedOut");
}

void NetTestConnection::onConnectTimedOut()
{
   mPeerGone = true;
   Con::executef2(this, "onConnectTimedOut");
}

void NetTestConnection::onDisconnect(const char* reason)
{
   mPeerGone = true;
   Con::executef3(this, "onDisconnect", reason);
}

void NetTestConnection::onConnectionRejected(const char* reason)
{
   mPeerGone = true;
   Con::executef3(this, "onConnectionRejected", reason);
}

void NetTestConnection::handleStartupError(const char* errorString)
{
   mPeerGone = true;
   Con::executef3(this, "handleStartupError", errorString);
}

// Tells the peer the real reason first, then sets the flag so that the onRemove caused by
// deleteObject doesn't send a second, general packet.
void NetTestConnection::connectionError(const char* errorString)
{
   Con::errorf("Connection %d dropped: %s", S32(getId()), errorString);
   if (isNetworkConnection() && isEstablishedConnection())
      if (NetInterface* net = NetInterface::get())
         net->sendDisconnectPacket(this, errorString);
   mPeerGone = true;
   if (!isRemoved())
      deleteObject();
}

void NetTestConnection::onRemove()
{
   if (!mPeerGone && isNetworkConnection() && isEstablishedConnection())
      if (NetInterface* net = NetInterface::get())
         net->sendDisconnectPacket(this, "Connection closed");
   Parent::onRemove();
}

ConsoleMethod(NetTestConnection, activateGhosting, void, 2, 2,
              "()Starts ghosting to this client: the ghost always objects first, then the rest.")
{
   object->activateGhosting();
}

ConsoleMethod(NetTestConnection, resetGhosting, void, 2, 2, "()Stops ghosting to this client.")
{
   object->resetGhosting();
}
