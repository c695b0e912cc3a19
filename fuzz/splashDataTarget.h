// Fuzz entry point for the splash datablock as a client receives it: the bytes are the packet's bits,
// unpacked, added (its corrections) and preloaded as a client would.
//
// Besides not crashing, the variances must not exceed their times afterwards (or the splash would never
// end) and the segment count must give a ring a point count of 0 or more.
#pragma once

#include "V3D/effects/splash.h"
#include "V3D/gameFrameworkHooks.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when the received datablock broke its promise.
inline int fuzzSplashDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   SplashData received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   received.preload(false, error);

   if (received.delayVariance > received.delayMS || received.lifetimeVariance > received.lifetimeMS ||
       received.numSegments < -1)
      return 1;
   return 0;
}
