// Fuzz entry points for flying vehicles as clients receive them: the datablock (unpacked, added and
// preloaded), the ghost update and the control data. Besides not crashing, the datablock's substep count
// must stay within its bound, an update must name a thrust direction and leave a correction of at most the
// rest of a tick and three more, with the shape base's promises kept.
#pragma once

#include "shapeBaseUpdateTarget.h"

#include "V3D/gameConnection.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/vehicles/flyingVehicle.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzFlyingVehicleDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   FlyingVehicleData received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   received.preload(false, error);
   NetConnection::clearLastError();
   return received.integration >= 0 && received.integration <= VehicleData::MaxIntegration ? 0 : 1;
}

/// The flying vehicle the update target reads into: it checks what the update left.
class FuzzFlyingVehicle : public FlyingVehicle
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      FlyingVehicle::unpackUpdate(connection, stream);
      const StateDelta& delta = getDelta();
      if (delta.warpTicks < 0 || F32(delta.warpTicks) > delta.dt + MaxWarpTicks || delta.warpCount != 0 ||
          mPredictionTicks > MaxPredictionTicks || getThrustDirection() >= NumThrustDirections)
         broken = true;
   }
   static inline bool broken = false;
};

inline int fuzzFlyingVehicleUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzFlyingVehicle::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzFlyingVehicle, FlyingVehicleData>(data, size);
   return result || FuzzFlyingVehicle::broken ? 1 : 0;
}

/// The control data of a flying vehicle read by its controlling client, then the forces of a substep and
/// an interpolation on what it read.
inline int fuzzFlyingVehicleControlTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   static FlyingVehicleData datablock;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   FlyingVehicle vehicle;
   vehicle.markAsGhost(1);
   vehicle.onNewDataBlock(&datablock);
   vehicle.readPacketData(&connection, &stream);
   NetConnection::clearLastError();
   vehicle.updateForces(Vehicle::TickSec);
   vehicle.interpolateTick(0.5f);
   return 0;
}
