// Fuzz entry point for a ground plane's network update: any bytes as the update a new client plane
// reads. Besides not crashing: whatever the bytes, a plane that took the update without a packet error
// keeps a finite square size of at least the threshold and a finite plane box.
#pragma once

#include "V3D/groundPlane.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

inline int fuzzGroundPlaneUpdateTarget(const uint8_t* data, size_t size)
{
   NetConnection::clearLastError();
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   GroundPlane ghost;
   ghost.markAsGhost(1);
   ghost.unpackUpdate(nullptr, &stream);
   bool kept = true;
   if (!NetConnection::getLastError()[0] && !stream.hasError())
   {
      const Box3F& box = ghost.getPlaneBox();
      kept = std::isfinite(ghost.getSquareSize()) && ghost.getSquareSize() >= GroundPlane::MinSquareSize &&
             std::isfinite(box.minExtents.x + box.minExtents.y + box.minExtents.z + box.maxExtents.x +
                           box.maxExtents.y + box.maxExtents.z);
   }
   NetConnection::clearLastError();
   return kept ? 0 : 1;
}
