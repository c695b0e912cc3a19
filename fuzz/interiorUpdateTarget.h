// Fuzz entry point for a placed interior's network update: any bytes as the update a client reads, into a
// client instance that is then added (which must refuse what no file of the game backs).
//
// Besides not crashing: whatever the bytes, the placement stays finite.
#pragma once

#include "ghostUpdateTarget.h"
#include "interior/interiorInstance.h"

#include <cmath>

/// Every entry of the transform and the scale is a finite number.
inline bool isFinitePlacement(const SceneObject& object)
{
   bool finite = true;
   for (U32 i = 0; i < 16; ++i)
      finite = finite && std::isfinite(object.getTransform()[i]);
   const Point3F scale = object.getScale();
   return finite && std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z);
}

inline int fuzzInteriorUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzGhostUpdate<InteriorInstance>(data, size, isFinitePlacement);
}
