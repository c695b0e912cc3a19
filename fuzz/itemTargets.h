// Fuzz entry points for items as clients receive them: the datablock unpacked and preloaded, and the ghost
// update read into a client item, with the promises of the shape base's targets and, for the update, a
// position, velocity, scale and warp that stay finite, and a warp of at most "Item::maxWarpTicks" ticks.
#pragma once

#include "shapeBaseDataTarget.h"
#include "shapeBaseUpdateTarget.h"

#include "V3D/item.h"

#include <algorithm>
#include <cmath>

inline int fuzzItemDataTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeDataTarget<ItemData>(data, size);
}

/// The object the update target reads into: it checks what the update left once it is read.
class FuzzItem : public Item
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      Item::unpackUpdate(connection, stream);
      const MatrixF& mat = getTransform();
      bool finite = true;
      for (S32 i = 0; i < 16; i++)
         finite = finite && std::isfinite(mat[i]);
      for (const Point3F& p : {getScale(), getVelocity(), getDelta().pos, getDelta().posVec, getDelta().warpOffset})
         finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
      const S32 warp = getDelta().warpTicks;
      if (!finite || warp < 0 || warp > std::max(smMaxWarpTicks, 1))
         broken = true;
   }
   static inline bool broken = false;
};

inline int fuzzItemUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzItem::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzItem, ItemData>(data, size);
   return result || FuzzItem::broken ? 1 : 0;
}
