// Fuzz entry points for the environment objects' ghost updates (sky, sky box, basic clouds, cloud layer):
// each update is read into a fresh client object. Besides not crashing or leaking: the sky's cloud layers never outnumber the three it has.
#pragma once

#include "environment/basicClouds.h"
#include "environment/cloudLayer.h"
#include "environment/sky.h"
#include "environment/skyBox.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzSkyTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   Sky sky;
   sky.markAsGhost(0);
   sky.unpackUpdate(nullptr, &stream);
   if (sky.cloudLayerCount < 0 || sky.cloudLayerCount > S32(Sky::MaxCloudLayers))
      return 1;
   NetConnection::clearLastError();
   return 0;
}

inline int fuzzSkyBoxTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   SkyBox box;
   box.markAsGhost(0);
   box.unpackUpdate(nullptr, &stream);
   NetConnection::clearLastError();
   return 0;
}

inline int fuzzBasicCloudsTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   BasicClouds clouds;
   clouds.markAsGhost(0);
   clouds.unpackUpdate(nullptr, &stream);
   NetConnection::clearLastError();
   return 0;
}

inline int fuzzCloudLayerTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   CloudLayer layer;
   layer.markAsGhost(0);
   layer.unpackUpdate(nullptr, &stream);
   // The colour arrives as bytes: every channel within 0 to 1.
   for (F32 channel : {layer.baseColor.red, layer.baseColor.green, layer.baseColor.blue, layer.baseColor.alpha})
      if (!(channel >= 0.0f && channel <= 1.0f))
         return 1;
   NetConnection::clearLastError();
   return 0;
}
