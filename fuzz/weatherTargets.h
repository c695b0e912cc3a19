// Fuzz entry points for weather as a client receives it: the precipitation and lightning datablocks'
// packets, and their objects' ghost updates (the bytes are the packet's bits).
//
// Besides not crashing, a received precipitation keeps a box and drop masses above 0 (or a drop would wrap
// forever), its atlases at least one frame a side, and a step of its drops finishes.
#pragma once

#include "V3D/effects/lightning.h"
#include "V3D/effects/precipitation.h"
#include "V3D/gameFrameworkHooks.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace weatherFuzz
{
   /// The bytes as a stream of their bits, with a spare byte after them.
   struct Packet
   {
      Packet(const uint8_t* data, size_t size) : bytes(data, data + size), stream(nullptr, 0)
      {
         bytes.resize(size + 1);
         stream.setBuffer(bytes.data(), S32(size));
      }
      std::vector<uint8_t> bytes;
      BitStream stream;
   };
}

inline int fuzzPrecipitationDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   weatherFuzz::Packet packet(data, size);
   PrecipitationData received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&packet.stream);
   }
   NetConnection::clearLastError();
   received.onAdd();
   return received.dropFramesPerSide() < 1 || received.splashFramesPerSide() < 1;
}

inline int fuzzLightningDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   weatherFuzz::Packet packet(data, size);
   LightningData received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&packet.stream);
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   received.preload(false, error);
   return received.numThunders > U32(LightningData::MaxThunders);
}

inline int fuzzPrecipitationUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   weatherFuzz::Packet packet(data, size);
   Precipitation received;
   received.markAsGhost(1);
   received.unpackUpdate(nullptr, &packet.stream);
   NetConnection::clearLastError();
   if (!(received.boxWidth > 0.0f) || !(received.boxHeight > 0.0f) || !(received.minMass > 0.0f) ||
       !(received.maxMass > 0.0f))
      return 1;
   // A few drops only: the count itself is checked by fillDropList.
   if (received.wantedDropCount() <= 256)
   {
      received.fillDropList();
      received.simulate(Point3F(0, 0, 0), Point3F(0, 1, 0), 90.0f);
      received.interpolateTick(0.5f);
   }
   return 0;
}

inline int fuzzLightningUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   weatherFuzz::Packet packet(data, size);
   Lightning received;
   received.markAsGhost(1);
   received.unpackUpdate(nullptr, &packet.stream);
   NetConnection::clearLastError();
   (void)received.strikeInterval();
   return 0;
}
