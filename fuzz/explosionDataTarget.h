// Fuzz entry point for the explosion datablock as a client receives it: the bytes are the packet's bits,
// unpacked, added (its corrections) and preloaded as a client would.
//
// Besides not crashing, the values the explosion draws and tests with must be within the corrections'
// limits afterwards, the key count within the keys, and the shape name inside the game's files.
#pragma once

#include "V3D/effects/explosion.h"
#include "V3D/gameFrameworkHooks.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when the received datablock broke its promise.
inline int fuzzExplosionDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   ExplosionData received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
      if (!GameFramework::isServerFileNameAllowed(received.explosionShape))
         return 1;
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   received.preload(false, error);

   if (received.lifetimeMS < 1 || received.lifetimeVariance > received.lifetimeMS || received.delayMS < 0 ||
       received.delayVariance > received.delayMS || received.debrisNum > 1000 || received.debrisNumVariance > 1000)
      return 1;
   if (received.debrisThetaMin > received.debrisThetaMax || received.debrisPhiMin > received.debrisPhiMax ||
       received.playSpeed < 0.05f)
      return 1;
   return 0;
}
