// Fuzz entry point for a light's extensions as a client receives them: the lightmap settings, then the
// shadow settings, followed by an update of the light's shadow map. The first byte picks the light: bits
// 0-1 its type, bit 2 whether it casts shadows, bits 3-5 the shadow type it had before; the rest is the
// packet's bits.
//
// Besides not crashing, the settings must come out fitted to the light (a known shadow type, a texture
// size and split count that the light's maps can allocate) and the map must be the light type's kind.
#pragma once

#include "core/stream/bitStream.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/lightMapParams.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "math/mFrustum.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// Returns 0, or 1 when the unpacked settings or the map broke one of their promises.
inline int fuzzShadowParamsTarget(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size - 1));

   std::unique_ptr<LightInfo> light(LightManager::createLightInfo());
   light->type = LightInfo::Type(data[0] & 3);
   light->castShadows = (data[0] & 4) != 0;
   light->addExtended(new LightMapParams);
   auto* params = new ShadowMapParams(light.get());
   light->addExtended(params);
   params->shadowType = ShadowType(((data[0] >> 3) & 7) % ShadowType_Count);
   params->_validate();

   light->unpackExtended(&stream);

   if (params->shadowType < 0 || params->shadowType >= ShadowType_Count)
      return 1;
   if (params->texSize < 32 || params->texSize > 4096 || params->numSplits < 1 || params->numSplits > 4)
      return 1;
   const bool vector = light->type == LightInfo::Vector;
   if (vector && S64(params->texSize) * std::min(params->numSplits, 2) > 4096)
      return 1;
   if (!vector && params->numSplits != 1)
      return 1;

   LightShadowMap* map = params->getOrCreateShadowMap();
   const bool wantsMap = light->castShadows && light->type != LightInfo::Ambient;
   if ((map != nullptr) != wantsMap)
      return 1;
   if (!map)
      return 0;
   if (map->getShadowType() != params->shadowType)
      return 1;
   // Without a device the update draws nothing, but the split placement runs on whatever arrived.
   map->updateShadowMap(nullptr, nullptr);
   if (auto* pssm = dynamic_cast<PSSMLightShadowMap*>(map))
   {
      pssm->_setNumSplits(params->numSplits, U32(params->texSize));
      pssm->setLogWeight(params->logWeight);
      pssm->_calcSplitPos(Frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, params->shadowDistance));
      if (pssm->getNumSplits() != params->numSplits)
         return 1;
   }
   return 0;
}
