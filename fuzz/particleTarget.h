// Fuzz entry points for the particle effects' readers of outside input: a particle datablock's packet and
// an emitter datablock's packet, each read into a fresh object and preloaded as a client does, and an
// emitter node's ghost update read into a client node. Besides not crashing or leaking: whatever arrives
// is stored or refused, and the tables a client preload builds stay within what they index.
#pragma once

#include "V3D/effects/particle.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/effects/particleEmitterNode.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzParticleDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   ParticleData particle;
   particle.unpackData(&stream);
   String error;
   if (particle.preload(false, error) && particle.animateTexture)
   {
      // Every frame names a corner the texture-coordinate table holds.
      const U32 columns = U32(particle.animTexTiling.x);
      const U32 corners = U32((particle.animTexTiling.x + 1) * (particle.animTexTiling.y + 1));
      if (particle.numFrames == 0 || !particle.animTexUVs)
         return 1;
      for (U8 tile : particle.animTexFrames)
         if (tile + tile / columns + columns + 2 >= corners)
            return 1;
   }
   NetConnection::clearLastError();
   return 0;
}

inline int fuzzParticleEmitterDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   ParticleEmitterData emitter;
   emitter.unpackData(&stream);
   // An id count the packet cannot hold is refused before anything is made of it.
   if (emitter.dataBlockIds.size() > bytes.size() * 8 / 32)
      return 1;
   String error;
   emitter.preload(false, error);
   if (emitter.partListInitSize > ParticleEmitterData::MaxQuads)
      return 1;
   NetConnection::clearLastError();
   return 0;
}

inline int fuzzParticleEmitterNodeTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   ParticleEmitterNode node;
   node.markAsGhost(0);
   node.unpackUpdate(nullptr, &stream);
   const S32 id = node.getReceivedEmitterId();
   if (id != 0 && (id < 3 || id > 1026))
      return 1;
   NetConnection::clearLastError();
   return 0;
}
