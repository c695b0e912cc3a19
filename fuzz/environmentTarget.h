// Fuzz entry points for the environment objects' ghost updates (sky, sky box, basic clouds, cloud layer):
// each update is read into a fresh client object. Besides not crashing or leaking: the sky's cloud layers never outnumber the three it has.
#pragma once

#include "environment/basicClouds.h"
#include "environment/cloudLayer.h"
#include "environment/sky.h"
#include "environment/skyBox.h"
#include "ghostUpdateTarget.h"

#include <cstddef>
#include <cstdint>

// Inputs beyond one packet's size say nothing new.
constexpr size_t EnvironmentUpdateLimit = 4096;

inline int fuzzSkyTarget(const uint8_t* data, size_t size)
{
   if (size > EnvironmentUpdateLimit)
      return 0;
   return fuzzGhostRead<Sky>(data, size, [](Sky& sky) {
      return sky.cloudLayerCount >= 0 && sky.cloudLayerCount <= S32(Sky::MaxCloudLayers);
   });
}

inline int fuzzSkyBoxTarget(const uint8_t* data, size_t size)
{
   if (size > EnvironmentUpdateLimit)
      return 0;
   return fuzzGhostRead<SkyBox>(data, size, [](SkyBox&) { return true; });
}

inline int fuzzBasicCloudsTarget(const uint8_t* data, size_t size)
{
   if (size > EnvironmentUpdateLimit)
      return 0;
   return fuzzGhostRead<BasicClouds>(data, size, [](BasicClouds&) { return true; });
}

inline int fuzzCloudLayerTarget(const uint8_t* data, size_t size)
{
   if (size > EnvironmentUpdateLimit)
      return 0;
   // The colour arrives as bytes: every channel within 0 to 1.
   return fuzzGhostRead<CloudLayer>(data, size, [](CloudLayer& layer) {
      for (F32 channel : {layer.baseColor.red, layer.baseColor.green, layer.baseColor.blue, layer.baseColor.alpha})
         if (!(channel >= 0.0f && channel <= 1.0f))
            return false;
      return true;
   });
}
