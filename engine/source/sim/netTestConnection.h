// NetTestConnection: a connection class that scripts and tests can run over the network before the game's
// own connection exists. Peers may create it; once established it translates strings, sends events and
// keeps the ghost tables of its side (sending on the server, receiving on the client); the server's side
// joins "ClientGroup". Script activates ghosting with activateGhosting. Each handshake outcome calls the
// script method of the same name on the object. A malformed packet drops the connection, and a removed
// network connection tells its peer.
#pragma once

#include "sim/netConnection.h"

class NetTestConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool isInitiator) override;
   void onTimedOut() override;
   void onConnectTimedOut() override;
   void onDisconnect(const char* reason) override;
   void onConnectionRejected(const char* reason) override;
   void handleStartupError(const char* errorString) override;
   void connectionError(const char* errorString) override;
   void onRemove() override;

   DECLARE_CONOBJECT(NetTestConnection);

private:
   /// Set once the peer is known to be gone, so that removal sends it nothing.
   bool mPeerGone = false;
};
