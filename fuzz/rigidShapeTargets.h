// Fuzz entry points for rigid shapes as clients receive them: the datablock (unpacked, added and
// preloaded), the ghost update and the control data. Besides not crashing, the datablock's substep count
// must stay within its bound, and an update must leave a correction of at most the rest of a tick and three
// more, with the shape base's promises kept.
#pragma once

#include "shapeBaseUpdateTarget.h"

#include "V3D/gameConnection.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/rigidShape.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzRigidShapeDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   RigidShapeData received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
   }
   if (received.integration < 0 || received.integration > RigidShapeData::MaxIntegration)
      return 1;
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   received.preload(false, error);
   NetConnection::clearLastError();
   return received.integration >= 0 && received.integration <= RigidShapeData::MaxIntegration ? 0 : 1;
}

/// The rigid shape the update target reads into: it checks the correction the update left.
class FuzzRigidShape : public RigidShape
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      RigidShape::unpackUpdate(connection, stream);
      const StateDelta& delta = getDelta();
      if (delta.warpTicks < 0 || F32(delta.warpTicks) > delta.dt + MaxWarpTicks || delta.warpCount != 0 ||
          getPredictionTicks() > MaxPredictionTicks)
         broken = true;
   }
   static inline bool broken = false;
};

inline int fuzzRigidShapeUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzRigidShape::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzRigidShape, RigidShapeData>(data, size);
   return result || FuzzRigidShape::broken ? 1 : 0;
}

/// The control data of a rigid shape read by its controlling client, then a tick predicted on it.
inline int fuzzRigidShapeControlTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   static RigidShapeData datablock;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   RigidShape shape;
   shape.markAsGhost(1);
   shape.onNewDataBlock(&datablock);
   shape.readPacketData(&connection, &stream);
   NetConnection::clearLastError();
   shape.interpolateTick(0.5f);
   return 0;
}
