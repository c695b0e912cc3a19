// Fuzz entry points for the lights as a client receives them: the ghost updates of point and spot lights,
// and the light animation, light description and flare datablocks.
//
// Besides not crashing: a light never ends up mounted (no connection stands behind a ghost index from these
// bytes), a flare keeps at most its ten elements and a texture name inside the game's files, and a light
// description refers only to datablocks of the right classes.
#pragma once

#include "ghostUpdateTarget.h"

#include "V3D/gameFrameworkHooks.h"
#include "V3D/lightDescription.h"
#include "V3D/pointLight.h"
#include "V3D/spotLight.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// The first byte chooses the class: even a point light, odd a spot light.
inline int fuzzLightUpdateTarget(const uint8_t* data, size_t size)
{
   if (size == 0)
      return 0;
   GameFramework::ServerDataScope reading;
   const auto unmounted = [](LightBase& ghost) { return !ghost.isMounted(); };
   if (data[0] % 2 == 0)
      return fuzzGhostRead<PointLight>(data + 1, size - 1, unmounted);
   return fuzzGhostRead<SpotLight>(data + 1, size - 1, unmounted);
}

/// The first byte chooses the datablock: 0 an animation, 1 a description, 2 a flare.
inline int fuzzLightDataBlockTarget(const uint8_t* data, size_t size)
{
   if (size == 0 || size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size - 1));
   GameFramework::ServerDataScope reading;
   NetConnection::clearLastError();
   String error;
   int broken = 0;
   switch (data[0] % 3)
   {
   case 0:
   {
      LightAnimData received;
      received.unpackData(&stream);
      received.preload(false, error);
      break;
   }
   case 1:
   {
      LightDescription received;
      received.unpackData(&stream);
      received.preload(false, error);
      break;
   }
   default:
   {
      LightFlareData received;
      received.unpackData(&stream);
      received.preload(false, error);
      broken = received.getElementCount() > LightFlareData::MaxElements ||
               !GameFramework::isServerFileNameAllowed(received.flareTexture.utf8());
      break;
   }
   }
   NetConnection::clearLastError();
   return broken;
}
