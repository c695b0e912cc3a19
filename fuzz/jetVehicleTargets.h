// Fuzz entry points for flying and hover vehicles as clients receive them: the datablock (unpacked, added
// and preloaded), the ghost update and the control data. Besides not crashing, the datablock's substep
// count must stay within its bound (and a hover datablock's drag and factors in range), and an update must
// name a thrust direction and leave a correction of at most the rest of a tick and three more, with the
// shape base's promises kept.
#pragma once

#include "shapeBaseUpdateTarget.h"

#include "V3D/gameConnection.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/vehicles/flyingVehicle.h"
#include "V3D/vehicles/hoverVehicle.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// received unpacks the bytes as server data, then is added and preloaded as on a client; true when it
/// preloaded (a datablock that does not is never used), false also for inputs too long to be worth reading.
template <class Data>
inline bool receiveJetVehicleData(const uint8_t* data, size_t size, Data& received)
{
   if (size > 4096)
      return false;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
   }
   NetConnection::clearLastError();
   received.onAdd();
   String error;
   const bool preloaded = received.preload(false, error);
   NetConnection::clearLastError();
   return preloaded;
}

inline bool integrationInRange(const VehicleData& data)
{
   return data.integration >= 0 && data.integration <= VehicleData::MaxIntegration;
}

inline int fuzzFlyingVehicleDataTarget(const uint8_t* data, size_t size)
{
   FlyingVehicleData received;
   return !receiveJetVehicleData(data, size, received) || integrationInRange(received) ? 0 : 1;
}

inline int fuzzHoverVehicleDataTarget(const uint8_t* data, size_t size)
{
   HoverVehicleData received;
   if (!receiveJetVehicleData(data, size, received))
      return 0;
   auto unit = [](F32 v) { return v >= 0.0f && v <= 1.0f; };
   return integrationInRange(received) && received.dragForce >= HoverVehicleData::MinDragForce &&
                unit(received.vertFactor) && unit(received.floatingThrustFactor)
             ? 0
             : 1;
}

/// A vehicle of class Kind that checks what each ghost update it reads left.
template <class Kind>
class FuzzJetVehicle : public Kind
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      Kind::unpackUpdate(connection, stream);
      const Vehicle::StateDelta& delta = this->getDelta();
      if (delta.warpTicks < 0 || F32(delta.warpTicks) > delta.dt + Vehicle::MaxWarpTicks || delta.warpCount != 0 ||
          this->mPredictionTicks > Vehicle::MaxPredictionTicks ||
          this->getThrustDirection() >= VehicleJets::NumThrustDirections)
         broken = true;
   }
   static inline bool broken = false;
};

template <class Kind, class Data>
inline int fuzzJetVehicleUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzJetVehicle<Kind>::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzJetVehicle<Kind>, Data>(data, size);
   return result || FuzzJetVehicle<Kind>::broken ? 1 : 0;
}

inline int fuzzFlyingVehicleUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzJetVehicleUpdateTarget<FlyingVehicle, FlyingVehicleData>(data, size);
}

inline int fuzzHoverVehicleUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzJetVehicleUpdateTarget<HoverVehicle, HoverVehicleData>(data, size);
}

/// The control data of a vehicle of class Kind read by its controlling client, then the forces of a substep
/// and an interpolation on what it read.
template <class Kind, class Data>
inline int fuzzJetVehicleControlTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   static Data datablock;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   Kind vehicle;
   vehicle.markAsGhost(1);
   vehicle.onNewDataBlock(&datablock);
   vehicle.readPacketData(&connection, &stream);
   NetConnection::clearLastError();
   vehicle.updateForces(Vehicle::TickSec);
   vehicle.interpolateTick(0.5f);
   return 0;
}

inline int fuzzFlyingVehicleControlTarget(const uint8_t* data, size_t size)
{
   return fuzzJetVehicleControlTarget<FlyingVehicle, FlyingVehicleData>(data, size);
}

inline int fuzzHoverVehicleControlTarget(const uint8_t* data, size_t size)
{
   return fuzzJetVehicleControlTarget<HoverVehicle, HoverVehicleData>(data, size);
}
