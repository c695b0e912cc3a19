// Fuzz entry point for the debris datablock as a client receives it: the bytes are the packet's bits,
// unpacked, added (its corrections) and preloaded as a client would.
//
// Besides not crashing, every value the pieces use must be a number afterwards and the bounce counts within
// their limits, and the shape name must stay inside the game's files.
#pragma once

#include "V3D/debris.h"
#include "V3D/gameFrameworkHooks.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when the received datablock broke its promise.
inline int fuzzDebrisDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   DebrisData received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
      if (!GameFramework::isServerFileNameAllowed(received.shapeFile))
         return 1;
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   received.preload(false, error);

   for (F32 value : {received.elasticity, received.friction, received.minSpinSpeed, received.maxSpinSpeed,
                     received.lifetime, received.lifetimeVariance, received.velocity, received.velocityVariance,
                     received.baseRadius, received.gravModifier, received.terminalVelocity})
      if (!std::isfinite(value))
         return 1;
   if (received.numBounces < 0 || received.numBounces > 10000 || received.bounceVariance < 0 ||
       received.bounceVariance > received.numBounces)
      return 1;
   if (received.lifetime < 0.0f || received.lifetime > 1000.0f || received.lifetimeVariance < 0.0f ||
       received.lifetimeVariance > received.lifetime)
      return 1;
   return 0;
}
