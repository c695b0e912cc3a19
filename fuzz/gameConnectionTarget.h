// Fuzz entry point for the readers of what a game connection's peer sends: the first byte chooses one, the
// rest is its input.
//   0  a server's game data, read by a client that holds one game object ghost (index 0) and a control
//      object, then the catch-up the client runs after a packet;
//   1  a client's game data, read by a server whose connection drives an object;
//   2  a datablock event, unpacked and processed by a client;
//   3  a positioned sound event, unpacked and processed;
//   4  a game connection's connect request after the class group and check word (the password set);
//   5  the same for a peer connection.
// Besides not crashing or leaking: a reader that fails sets the packet error and leaves no half-made
// object behind, the control object a client keeps is a registered game object, and a refused request
// names one of the refusal texts.
#pragma once

#include "V3D/connectArguments.h"
#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "V3D/gameConnectionEvents.h"
#include "V3D/gameProcess.h"
#include "V3D/peerConnection.h"
#include "console/console.h"
#include "core/stream/bitStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

/// A game connection whose game data readers and ghost table a fuzz input reaches directly.
class FuzzGameConnection : public GameConnection
{
   typedef GameConnection Parent;

public:
   bool readFromServer(BitStream* stream) { return readServerData(stream); }
   void readFromClient(BitStream* stream) { readClientData(stream); }
   /// Puts a registered ghost into a slot of the receiving side's table.
   void holdGhost(U32 index, NetObject* ghost)
   {
      setGhostTo(true);
      mLocalGhosts[index] = ghost;
      mGhostsActive++;
      addObject(ghost);
   }
   DECLARE_CONOBJECT(FuzzGameConnection);
};

namespace gameConnectionFuzz
{
   inline FuzzGameConnection* makeConnection(bool client)
   {
      auto* connection = new FuzzGameConnection;
      if (!connection->registerObject())
      {
         delete connection;
         return nullptr;
      }
      if (client)
         connection->setIsConnectionToServer();
      connection->setTranslatesStrings(true);
      return connection;
   }

   inline int readServerData(std::vector<uint8_t>& bytes)
   {
      FuzzGameConnection* client = makeConnection(true);
      if (!client)
         return 1;
      SimObjectPtr<FuzzGameConnection> alive = client;
      auto* ghost = new GameBase;
      ghost->markAsGhost(0);
      if (!ghost->registerObject())
      {
         delete ghost;
         client->deleteObject();
         return 1;
      }
      client->holdGhost(0, ghost);
      client->setControlObject(ghost);
      NetConnection::clearLastError();
      BitStream in(bytes.data(), S32(bytes.size()));
      int broken = 0;
      if (client->readFromServer(&in))
      {
         GameBase* control = client->getControlObject();
         if (control && !control->isProperlyAdded())
            broken = 1;
         ClientProcessList::get().clientCatchup(client);
      }
      else if (!NetConnection::getLastError()[0])
         broken = 1; // a refused packet always says why
      NetConnection::clearLastError();
      if (!alive.isNull())
         client->deleteObject();
      return broken;
   }

   inline int readClientData(std::vector<uint8_t>& bytes)
   {
      FuzzGameConnection* server = makeConnection(false);
      if (!server)
         return 1;
      auto* object = new GameBase;
      if (!object->registerObject())
      {
         delete object;
         server->deleteObject();
         return 1;
      }
      server->setControlObject(object);
      NetConnection::clearLastError();
      BitStream in(bytes.data(), S32(bytes.size()));
      server->readFromClient(&in);
      // What the server answers next must still fit a packet.
      std::vector<U8> out(BitStream::MaxPacketDataSize);
      BitStream answer(out.data(), S32(out.size()));
      server->getMoveList()->writeAck(&answer);
      F32 fov = 0.0f;
      server->getControlCameraFov(&fov);
      const int broken = (fov >= 1.0f && fov <= 179.0f) || fov == 0.0f ? 0 : 1;
      NetConnection::clearLastError();
      server->deleteObject();
      object->deleteObject();
      return broken;
   }

   inline int readDataBlockEvent(std::vector<uint8_t>& bytes)
   {
      FuzzGameConnection* client = makeConnection(true);
      if (!client)
         return 1;
      SimObjectPtr<FuzzGameConnection> alive = client;
      NetConnection::clearLastError();
      BitStream in(bytes.data(), S32(bytes.size()));
      {
         SimDataBlockEvent event;
         event.unpack(client, &in);
         if (!NetConnection::getLastError()[0] && !in.hasError())
            event.process(client);
      }
      NetConnection::clearLastError();
      // Whatever it made goes with the connection.
      if (!alive.isNull())
         client->deleteObject();
      return 0;
   }

   inline int readSoundEvent(std::vector<uint8_t>& bytes)
   {
      FuzzGameConnection* client = makeConnection(true);
      if (!client)
         return 1;
      BitStream in(bytes.data(), S32(bytes.size()));
      Sim3DAudioEvent event;
      event.unpack(client, &in);
      event.process(client);
      // The rotation a received event builds is a rotation: its columns have unit length.
      int broken = 0;
      for (S32 col = 0; col < 3; ++col)
      {
         const F32 length = event.getTransform().getColumn3F(col).len();
         if (!(length > 0.99f && length < 1.01f))
            broken = 1;
      }
      client->deleteObject();
      return broken;
   }

   inline bool isRefusal(const char* text, bool script)
   {
      static const char* const texts[] = {"CHR_GAME", "CHR_PROTOCOL_LESS", "CHR_PROTOCOL_GREATER", "CHR_PASSWORD",
                                          "CR_INVALID_ARGS"};
      for (const char* refusal : texts)
         if (text && std::strcmp(text, refusal) == 0)
            return true;
      return script;
   }

   inline int readConnectRequest(std::vector<uint8_t>& bytes, bool peer)
   {
      const ConnectArguments::Protocol protocol =
         peer ? ConnectArguments::Protocol{PeerConnection::GameString, PeerConnection::CurrentProtocolVersion,
                                           PeerConnection::MinRequiredProtocolVersion}
              : ConnectArguments::Protocol{GameConnection::GameString, GameConnection::CurrentProtocolVersion,
                                           GameConnection::MinRequiredProtocolVersion};
      ConnectArguments arguments;
      BitStream in(bytes.data(), S32(bytes.size()));
      const char* error = nullptr;
      const bool accepted = arguments.readRequest(&in, protocol, "secret", &error);
      if (accepted)
         return arguments.getArgs().size() <= ConnectArguments::MaxConnectArgs ? 0 : 1;
      return isRefusal(error, false) ? 0 : 1;
   }
}

#define IMPLEMENT_GAME_CONNECTION_FUZZ_CLASSES IMPLEMENT_CONOBJECT(FuzzGameConnection)

inline int fuzzGameConnectionTarget(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 64 * 1024)
      return 0;
   std::vector<uint8_t> bytes(data + 1, data + size);
   switch (data[0] % 6)
   {
   case 0:
      return gameConnectionFuzz::readServerData(bytes);
   case 1:
      return gameConnectionFuzz::readClientData(bytes);
   case 2:
      return gameConnectionFuzz::readDataBlockEvent(bytes);
   case 3:
      return gameConnectionFuzz::readSoundEvent(bytes);
   case 4:
      return gameConnectionFuzz::readConnectRequest(bytes, false);
   default:
      return gameConnectionFuzz::readConnectRequest(bytes, true);
   }
}
