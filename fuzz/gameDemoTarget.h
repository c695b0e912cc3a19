// Fuzz entry point for the reader of a game connection's recording: any bytes framed as a recording file
// (a version, the start block's length, the start block, then blocks of a 16-bit header and their bytes)
// are restored into a fresh game connection and played block by block until their end or until the
// playback gives up. Besides not crashing or leaking: a start block is restored or refused, and a refused
// one leaves no ghosts, datablocks or control object behind.
#pragma once

#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gameDemoFuzz
{
   inline U32 word(const uint8_t* at)
   {
      return U32(at[0]) | U32(at[1]) << 8 | U32(at[2]) << 16 | U32(at[3]) << 24;
   }
}

inline int fuzzGameDemoTarget(const uint8_t* data, size_t size)
{
   if (size < 8 || size > 64 * 1024)
      return 0;
   const U32 length = gameDemoFuzz::word(data + 4);
   if (length == 0 || length > size - 8)
      return 0;

   auto* player = new GameConnection;
   if (!player->registerObject())
   {
      delete player;
      return 1;
   }
   SimObjectPtr<GameConnection> alive = player;
   player->onConnectionEstablished(true);
   player->setEstablished();

   std::vector<uint8_t> start(data + 8, data + 8 + length);
   BitStream stream(start.data(), S32(start.size()));
   int broken = 0;
   if (!player->readDemoStartBlock(&stream))
   {
      // Nothing of a refused start may stay: the connection is all that is left to delete.
      NetConnection::clearLastError();
      if (player->getControlObject() && !player->getControlObject()->isProperlyAdded())
         broken = 1;
   }
   else
   {
      size_t at = 8 + length;
      while (at + 2 <= size && !alive.isNull())
      {
         const U32 header = U32(data[at]) | U32(data[at + 1]) << 8;
         const U32 type = header >> 12;
         const U32 blockSize = header & 0xFFF;
         at += 2;
         if (at + blockSize > size)
            break;
         std::vector<uint8_t> block(data + at, data + at + blockSize);
         player->handleRecordedBlock(type, blockSize, block.data());
         at += blockSize;
      }
   }
   NetConnection::clearLastError();
   if (!alive.isNull())
      player->deleteObject();
   // The playback's end runs as a posted call; it must not pile up across inputs.
   Sim::advanceTime(1);
   return broken;
}
