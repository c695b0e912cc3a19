// Fuzz entry points for the ghost updates of the level's sound emitters and the three render examples:
// each update is read into a fresh client object, which must keep a finite transform and scale (and an
// emitter only file names of at most 255 characters). Lights add their readers beside these.
#pragma once

#include "V3D/examples/renderMeshExample.h"
#include "V3D/examples/renderObjectExample.h"
#include "V3D/examples/renderShapeExample.h"
#include "V3D/sfxEmitter.h"
#include "ghostUpdateTarget.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// Inputs beyond one packet's size say nothing new.
constexpr size_t SceneSampleUpdateLimit = 4096;

inline bool fuzzSampleTransformHolds(const SceneObject& object)
{
   const F32* m = object.getTransform();
   const Point3F& scale = object.getScale();
   bool finite = std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z);
   for (U32 i = 0; i < 16; ++i)
      finite = finite && std::isfinite(m[i]);
   return finite;
}

template <class T>
inline int fuzzSampleUpdate(const uint8_t* data, size_t size)
{
   if (size > SceneSampleUpdateLimit)
      return 0;
   return fuzzGhostRead<T>(data, size, [](T& object) { return fuzzSampleTransformHolds(object); });
}

inline int fuzzSFXEmitterUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzSampleUpdate<SFXEmitter>(data, size);
}

inline int fuzzRenderObjectExampleUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzSampleUpdate<RenderObjectExample>(data, size);
}

inline int fuzzRenderMeshExampleUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzSampleUpdate<RenderMeshExample>(data, size);
}

inline int fuzzRenderShapeExampleUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzSampleUpdate<RenderShapeExample>(data, size);
}
