// PeerConnection: a link between two running instances that exchange events and script commands, and
// nothing of the game (no moves, control objects or ghosts). Its own game string and protocol version keep
// it apart from a game connection: each refuses the other's requests.
//
// Script hears of its lifecycle through methods of the connection; on a process that is not a dedicated
// server ("$isDedicated" 0) the client-side names carry a "client_" prefix.
#pragma once

#include "V3D/connectArguments.h"
#include "sim/netConnection.h"

#include <string>

class PeerConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   static constexpr U32 CurrentProtocolVersion = 11;
   static constexpr U32 MinRequiredProtocolVersion = 11;
   static constexpr const char* GameString = "Ashen Harbor";

   bool canRemoteCreate() override { return true; }
   U32 getProtocolVersion() const override { return mProtocolVersion; }
   void writeConnectRequest(BitStream* stream) override;
   bool readConnectRequest(BitStream* stream, const char** errorString) override;
   void writeConnectAccept(BitStream* stream) override;
   bool readConnectAccept(BitStream* stream, const char** errorString) override;
   void onConnectionEstablished(bool isInitiator) override;
   void onTimedOut() override;
   void onConnectTimedOut() override;
   void onDisconnect(const char* reason) override;
   void onConnectionRejected(const char* reason) override;
   void handleStartupError(const char* errorString) override;
   void connectionError(const char* errorString) override;
   void onRemove() override;

   ConnectArguments& getConnectArguments() { return mConnectArgs; }
   void setDisconnectReason(const char* reason);

   /// The callback's name for this process: as given on a dedicated server, else with "client_" before it.
   static std::string callbackName(const char* name);

   DECLARE_CONOBJECT(PeerConnection);

private:
   void callback(const char* name, const char* argument = nullptr);

   ConnectArguments mConnectArgs;
   std::string mDisconnectReason;
   U32 mProtocolVersion = CurrentProtocolVersion;
};
