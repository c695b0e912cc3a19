// A client terrain block made as a client makes one: a ghost given the server block's whole update, then
// added. Shared by the drawing tests and the terrain benchmarks (no test framework here).
#pragma once

#include "core/stream/bitStream.h"
#include "terrain/terrData.h"

namespace terrainTest
{
   /// The added ghost of the server block under the ghost index; null when it could not be added (the
   /// connection's last error says why).
   inline TerrainBlock* addedGhostOf(TerrainBlock* server, U32 ghostIndex)
   {
      U8 buffer[4096];
      BitStream out(buffer, sizeof(buffer));
      const U32 all = TerrainBlock::PlacementBit | TerrainBlock::DataFileBit | TerrainBlock::SpacingBit |
                      TerrainBlock::BaseTexResBit | TerrainBlock::ReshapeBit | TerrainBlock::ScreenErrorBit;
      server->packUpdate(nullptr, all, &out);
      BitStream in(buffer, S32(out.getPosition()));
      TerrainBlock* ghost = new TerrainBlock;
      ghost->markAsGhost(ghostIndex);
      ghost->unpackUpdate(nullptr, &in);
      if (!ghost->registerObject())
      {
         delete ghost;
         return nullptr;
      }
      return ghost;
   }
}
