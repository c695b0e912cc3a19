// Fuzz entry points for static shapes as clients receive them: the datablock unpacked and preloaded, and
// the ghost update read into a client object, with the promises of the shape base's targets and, for the
// update, a transform and scale that stay finite.
#pragma once

#include "shapeBaseDataTarget.h"
#include "shapeBaseUpdateTarget.h"

#include "V3D/staticShape.h"

#include <cmath>

inline int fuzzStaticShapeDataTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeDataTarget<StaticShapeData>(data, size);
}

/// The object the update target reads into: it checks what the update left once it is read.
class FuzzStaticShape : public StaticShape
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      StaticShape::unpackUpdate(connection, stream);
      const MatrixF& mat = getTransform();
      const Point3F& scale = getScale();
      bool finite = std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z);
      for (S32 i = 0; i < 16; i++)
         finite = finite && std::isfinite(mat[i]);
      if (!finite)
         broken = true;
   }
   static inline bool broken = false;
};

inline int fuzzStaticShapeUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzStaticShape::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzStaticShape, StaticShapeData>(data, size);
   return result || FuzzStaticShape::broken ? 1 : 0;
}
