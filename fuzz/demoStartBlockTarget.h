// Fuzz entry point for the reader of a recording's start block: any bytes restored into a fresh client
// connection (protocol state, string slots, packets in flight, waiting events, ghosts). Besides not
// crashing or leaking: a block is restored or refused, and the connection is removed cleanly either way.
#pragma once

#include "connectionPair.h"

#include "core/stream/bitStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzDemoStartBlockTarget(const uint8_t* data, size_t size)
{
   if (size > 64 * 1024)
      return 0;
   auto* player = new PairConnection;
   if (!player->registerObject())
   {
      delete player;
      return 1;
   }
   player->setIsConnectionToServer();
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   player->readDemoStartBlock(&stream);
   NetConnection::clearLastError();
   player->deleteObject();
   return 0;
}
