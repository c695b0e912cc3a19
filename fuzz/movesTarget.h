// Fuzz entry point for the readers of the game's moves and game objects: the first byte chooses one, the
// rest is its input.
//   0  a client's move packet, read twice by a server's move list (the second time as repeated moves),
//      then a tick's worth consumed and the acknowledgement written;
//   1  a server's acknowledgement read by a client with moves queued, then its next move packet written;
//   2  a demo's move state read by a client, then used as the process list would;
//   3  a game object's ghost update read by a ghost of a client connection, which drops on a bad packet.
// Besides not crashing: every move the server queues holds axes in range and consecutive ids, a client
// never sees more moves to tick than it queues, and an update either applies or drops the connection.
#pragma once

#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "V3D/moveList.h"
#include "core/stream/bitStream.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace movesFuzz
{
   /// A datablock of the game's class and one of another class, so that updates can name both.
   inline void makeDataBlocks()
   {
      static bool made = false;
      if (made)
         return;
      made = true;
      auto* game = new GameBaseData;
      if (game->assignId())
         game->registerObject();
      auto* other = new SimDataBlock;
      if (other->assignId())
         other->registerObject();
   }

   inline bool queueIsSound(MoveList& list)
   {
      for (U32 i = 0; i < list.getQueueLength(); ++i)
      {
         const Move* move = list.getQueuedMove(i);
         if (move->px < 0 || move->px > 32 || move->py < 0 || move->py > 32 || move->pz < 0 || move->pz > 32)
            return false;
         if (std::fabs(move->x) > 1.0f || std::fabs(move->y) > 1.0f || std::fabs(move->z) > 1.0f)
            return false;
         if (i && move->id != list.getQueuedMove(i - 1)->id + 1)
            return false;
      }
      return true;
   }

   /// A client's view of its queue: what is left to tick lies inside the queue.
   inline bool clientIsSound(MoveList& list)
   {
      Move* moves = nullptr;
      U32 count = 0;
      list.getMoves(&moves, &count);
      if (count > list.getQueueLength())
         return false;
      list.isBacklogged();
      std::vector<U8> buffer(BitStream::MaxPacketDataSize);
      BitStream out(buffer.data(), S32(buffer.size()));
      list.writeMovePacket(&out);
      return !out.hasError();
   }

   inline int readMovePacket(std::vector<uint8_t>& bytes)
   {
      MoveList server;
      for (U32 pass = 0; pass < 2; ++pass)
      {
         BitStream in(bytes.data(), S32(bytes.size()));
         server.readMovePacket(&in);
         if (!queueIsSound(server))
            return 1;
      }
      Move* moves = nullptr;
      U32 count = 0;
      server.getMoves(&moves, &count);
      server.clearMoves(count);
      std::vector<U8> ack(8);
      BitStream out(ack.data(), S32(ack.size()));
      server.writeAck(&out);
      return 0;
   }

   inline int readAck(std::vector<uint8_t>& bytes)
   {
      GameConnection client;
      client.setIsConnectionToServer();
      MoveList* list = client.getMoveList();
      for (U32 i = 0; i < 12; ++i)
      {
         Move move;
         move.x = F32(i % 3) - 1.0f;
         move.clamp();
         list->pushMove(move);
      }
      list->clearMoves(7);
      BitStream in(bytes.data(), S32(bytes.size()));
      list->readAck(&in);
      return clientIsSound(*list) ? 0 : 1;
   }

   inline int readDemoState(std::vector<uint8_t>& bytes)
   {
      GameConnection client;
      client.setIsConnectionToServer();
      MoveList* list = client.getMoveList();
      BitStream in(bytes.data(), S32(bytes.size()));
      if (!list->readDemoState(&in))
         return list->getQueueLength() == 0 ? 0 : 1;
      if (!clientIsSound(*list))
         return 1;
      std::vector<U8> buffer(64 * 1024);
      BitStream out(buffer.data(), S32(buffer.size()));
      list->writeDemoState(&out);
      return 0;
   }

   inline int readGhostUpdate(std::vector<uint8_t>& bytes)
   {
      makeDataBlocks();
      auto* client = new GameConnection;
      if (!client->registerObject())
      {
         delete client;
         return 1;
      }
      client->setIsConnectionToServer();
      SimObjectPtr<GameConnection> alive = client;
      auto* ghost = new GameBase;
      ghost->markAsGhost(0);
      NetConnection::clearLastError();
      BitStream in(bytes.data(), S32(bytes.size()));
      ghost->unpackUpdate(client, &in);
      int broken = 0;
      if (NetConnection::getLastError()[0])
      {
         client->connectionError(NetConnection::getLastError());
         if (!alive.isNull())
            broken = 1; // a bad update must end the connection
         delete ghost;
      }
      else
      {
         if (ghost->registerObject())
            ghost->deleteObject();
         else
            delete ghost;
      }
      NetConnection::clearLastError();
      if (!alive.isNull())
         client->deleteObject();
      return broken;
   }
}

inline int fuzzMovesTarget(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 64 * 1024)
      return 0;
   std::vector<uint8_t> bytes(data + 1, data + size);
   switch (data[0] % 4)
   {
   case 0:
      return movesFuzz::readMovePacket(bytes);
   case 1:
      return movesFuzz::readAck(bytes);
   case 2:
      return movesFuzz::readDemoState(bytes);
   default:
      return movesFuzz::readGhostUpdate(bytes);
   }
}
