// Fuzz entry point for ground cover as a client receives it: its ghost update (the bytes are the packet's
// bits), then one grid refresh away from any terrain.
//
// Besides not crashing, the grid a received cover keeps never outgrows the largest grid it makes.
#pragma once

#include "V3D/effects/groundCover.h"
#include "sim/netConnection.h"
#include "weatherTargets.h"

inline int fuzzGroundCoverUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   weatherFuzz::Packet packet(data, size);
   GroundCover received;
   received.markAsGhost(1);
   received.unpackUpdate(nullptr, &packet.stream);
   NetConnection::clearLastError();
   MatrixF down(Point3F(M_HALFPI_F, 0.0f, 0.0f));
   down.setPosition(Point3F(10.0f, -20.0f, 100.0f));
   received._refreshGrid(Frustum(true, -100.0f, 100.0f, 100.0f, -100.0f, 0.1f, 1000.0f, down));
   const size_t most = size_t(GroundCover::MaxGridSize) * size_t(GroundCover::MaxGridSize);
   return received.getCellGrid().size() > most;
}
