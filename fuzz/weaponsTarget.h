// Fuzz entry points for what clients receive of weapons: image and projectile datablocks (unpacked,
// added and preloaded), a projectile's ghost update and the manual image state event.
//
// Besides not crashing: an image that preloads has only states, sequences, nodes and enumerations its
// shape and the tables hold, and a manual state event that reads as valid names slot 0..3 and state 0..30.
#pragma once

#include "V3D/gameConnection.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/manualImageSetEvent.h"
#include "V3D/projectile.h"
#include "V3D/shapeBaseImage.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace weaponfuzz
{
   // Copies the input and appends one zero byte, so data() is usable even for an empty input.
   // Callers give the stream the original size, which leaves the spare byte outside the packet.
   inline std::vector<uint8_t> padded(const uint8_t* data, size_t size)
   {
      std::vector<uint8_t> bytes(data, data + size);
      bytes.resize(bytes.size() + 1);
      return bytes;
   }
}

inline int fuzzImageDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes = weaponfuzz::padded(data, size);
   BitStream stream(bytes.data(), S32(size));
   ShapeBaseImageData received;
   {
      // The scope covers only the unpacking; it has ended before onAdd and preload run.
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   // A refused preload is a good outcome, and the checks below read received.shape, so they run
   // only after a successful one.
   if (!received.preload(false, error))
      return 0;
   // The counts are made signed because an index may be -1, which would compare as a huge value
   // against an unsigned size.
   const S32 sequences = S32(received.shape->sequences.size());
   const S32 nodes = S32(received.shape->nodes.size());
   for (const ShapeBaseImageData::StateData& s : received.state)
   {
      // -1 is accepted besides real indices: with 3 sequences, -1 to 2 pass and 3 fails.
      if (s.sequence < -1 || s.sequence >= sequences || s.sequenceVis < -1 || s.sequenceVis >= sequences)
         return 1;
      if (s.emitterNode < -1 || s.emitterNode >= nodes || s.loaded > 2 || s.spin > 4 || s.recoil > 3)
         return 1;
      // A transition may be -1 or a state index below MaxStates, so a jump never leaves the state
      // table.
      for (S32 next : s.transition)
         if (next < -1 || next >= ShapeBaseImageData::MaxStates)
            return 1;
   }
   return received.lightType < 0 || received.lightType > 4 ? 1 : 0;
}

inline int fuzzProjectileDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes = weaponfuzz::padded(data, size);
   BitStream stream(bytes.data(), S32(size));
   ProjectileData received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   // The result is ignored on purpose: the lifetime must lie in 0..MaxTicks, both ends included,
   // whether or not the preload succeeds.
   received.preload(false, error);
   return received.lifetime < 0 || received.lifetime > ProjectileData::MaxTicks ? 1 : 0;
}

inline int fuzzProjectileUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes = weaponfuzz::padded(data, size);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   Projectile client;
   // The object is marked as a ghost before the update is read, as it would be on a client. There
   // is no result to check, so only a crash counts as a failure.
   client.markAsGhost(1);
   client.unpackUpdate(&connection, &stream);
   NetConnection::clearLastError();
   return 0;
}

inline int fuzzManualImageEventTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes = weaponfuzz::padded(data, size);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   ManualImageSetEvent event;
   event.unpack(&connection, &stream);
   // The event is processed even when it did not read as valid, so process must cope with both
   // cases; the range check afterwards applies to valid events only.
   event.process(&connection);
   NetConnection::clearLastError();
   if (event.isValid() && (event.getSlot() < 0 || event.getSlot() > 3 || event.getState() < 0 || event.getState() > 30))
      return 1;
   return 0;
}
