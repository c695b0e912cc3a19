// Fuzz entry point for a vehicle blocker's ghost update as a client reads it. Besides not crashing, the
// blocker must keep a box of finite size that its dimensions give.
#pragma once

#include "V3D/gameConnection.h"
#include "V3D/vehicles/vehicleBlocker.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzVehicleBlockerUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   VehicleBlocker blocker;
   blocker.markAsGhost(1);
   blocker.unpackUpdate(&connection, &stream);
   NetConnection::clearLastError();
   const Point3F& d = blocker.getDimensions();
   const Box3F& box = blocker.getObjBox();
   if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z))
      return 1;
   return box.maxExtents == d && box.minExtents == Point3F(-d.x, -d.y, 0.0f) ? 0 : 1;
}
