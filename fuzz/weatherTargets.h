// Fuzz entry points for weather as a client receives it: the precipitation and lightning datablocks'
// packets, their objects' ghost updates and the lightning strike event (the bytes are the packet's bits).
//
// Besides not crashing, a received precipitation keeps a box and drop masses above 0 (or a drop would wrap
// forever), its atlases at least one frame a side, and a step of its drops finishes. A strike event names
// only a lightning ghost the client holds, and a strike it brings lands inside that lightning's box.
#pragma once

#include "connectionPair.h"

#include "V3D/effects/lightning.h"
#include "V3D/effects/precipitation.h"
#include "V3D/gameFrameworkHooks.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cmath>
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

   /// A client's connection holding ghosts at chosen indices, as ghost updates would have left them.
   class GhostHoldingConnection : public PairConnection
   {
   public:
      GhostHoldingConnection() { setGhostTo(true); }
      ~GhostHoldingConnection() override { setGhostTo(false); }
      /// Puts the ghost at the index (nullptr empties it); the caller keeps owning the ghost.
      void hold(S32 index, NetObject* ghost) { mLocalGhosts[index] = ghost; }
   };

   inline bool finite(const Point3F& point)
   {
      return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
   }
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

/// The bytes as a strike event arriving at a client holding a lightning ghost at index 5 and a ghost that is
/// no scene object at index 7.
inline int fuzzLightningStrikeTarget(const uint8_t* data, size_t size)
{
   if (size > 64)
      return 0;
   weatherFuzz::Packet packet(data, size);
   constexpr S32 lightningIndex = 5;
   constexpr S32 otherIndex = 7;
   const Point3F position(100.0f, -50.0f, 150.0f);
   const Point3F scale(400.0f, 200.0f, 300.0f);
   Lightning lightning;
   lightning.markAsGhost(lightningIndex);
   lightning.setPosition(position);
   lightning.setScale(scale);
   NetObject other;
   other.markAsGhost(otherIndex);

   int broken = 0;
   {
      weatherFuzz::GhostHoldingConnection client;
      client.hold(lightningIndex, &lightning);
      client.hold(otherIndex, &other);
      LightningStrikeEvent event;
      event.unpack(&client, &packet.stream);
      NetConnection::clearLastError();
      if (event.getLightning() && event.getLightning() != &lightning)
         broken = 1;
      if (event.getTarget() && event.getTarget() != &lightning)
         broken = 1;
      event.process(&client);
      const size_t expected = event.getLightning() ? 1 : 0;
      if (lightning.getStrikes().size() != expected)
         broken = 1;
      for (const LightningStrike& strike : lightning.getStrikes())
      {
         // A target struck is hit at its box centre (the lightning's own here), else the point lies in the box.
         const Point3F& end = strike.endPoint;
         const Point3F low = position - scale / 2.0f, high = position + scale / 2.0f;
         const F32 slack = 1e-3f;
         if (!weatherFuzz::finite(end) || end.x < low.x - slack || end.x > high.x + slack ||
             end.y < low.y - slack || end.y > high.y + slack)
            broken = 1;
         for (const LightningBolt& bolt : strike.bolts)
            if (!weatherFuzz::finite(bolt.startPoint) || !(bolt.endPoint == end))
               broken = 1;
      }
      client.hold(lightningIndex, nullptr);
      client.hold(otherIndex, nullptr);
   }
   return broken;
}
