// Fuzz entry points for vehicles as clients receive them: the vehicle datablock, the wheeled car, tire and
// spring datablocks (unpacked, added and preloaded), and the wheeled car's ghost update and control data.
// Besides not crashing, a datablock's substep count must stay within its bound, and an update must leave a
// correction of at most the rest of a tick and three more, with the shape base's promises kept.
#pragma once

#include "shapeBaseUpdateTarget.h"

#include "V3D/gameConnection.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/vehicles/wheeledVehicle.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

/// Reads the bytes into a datablock of type Data as a client does, adds and preloads it; 1 when its
/// integration leaves 0..MaxIntegration (for vehicle datablocks).
template <class Data>
inline int fuzzVehicleDataBlockTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   Data received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   received.preload(false, error);
   NetConnection::clearLastError();
   if constexpr (std::is_base_of_v<VehicleData, Data>)
      return received.integration >= 0 && received.integration <= VehicleData::MaxIntegration ? 0 : 1;
   return 0;
}

inline int fuzzVehicleDataTarget(const uint8_t* data, size_t size)
{
   return fuzzVehicleDataBlockTarget<VehicleData>(data, size);
}

inline int fuzzWheeledVehicleDataTarget(const uint8_t* data, size_t size)
{
   return fuzzVehicleDataBlockTarget<WheeledVehicleData>(data, size);
}

inline int fuzzWheeledVehicleTireTarget(const uint8_t* data, size_t size)
{
   return fuzzVehicleDataBlockTarget<WheeledVehicleTire>(data, size);
}

inline int fuzzWheeledVehicleSpringTarget(const uint8_t* data, size_t size)
{
   return fuzzVehicleDataBlockTarget<WheeledVehicleSpring>(data, size);
}

/// The wheeled car the update target reads into: it checks the correction the update left.
class FuzzWheeledVehicle : public WheeledVehicle
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      WheeledVehicle::unpackUpdate(connection, stream);
      const StateDelta& delta = getDelta();
      if (delta.warpTicks < 0 || F32(delta.warpTicks) > delta.dt + MaxWarpTicks || delta.warpCount != 0)
         broken = true;
   }
   static inline bool broken = false;
};

inline int fuzzWheeledVehicleUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzWheeledVehicle::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzWheeledVehicle, WheeledVehicleData>(data, size);
   return result || FuzzWheeledVehicle::broken ? 1 : 0;
}

/// The control data of a wheeled car read by its controlling client, then a frame interpolated on it.
inline int fuzzWheeledVehicleControlTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   static WheeledVehicleData datablock;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   WheeledVehicle car;
   car.markAsGhost(1);
   car.onNewDataBlock(&datablock);
   car.readPacketData(&connection, &stream);
   NetConnection::clearLastError();
   car.interpolateTick(0.5f);
   return 0;
}
