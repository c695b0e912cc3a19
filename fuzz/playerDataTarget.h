// Fuzz entry point for the character datablock as a client receives it: the bytes are the packet's bits,
// unpacked and preloaded as a client would.
//
// Besides not crashing, the delays must end up within their 7-bit range, the jump speeds ordered, and the
// shape name inside the game's files.
#pragma once

#include "V3D/gameFrameworkHooks.h"
#include "V3D/playerData.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// Returns 0, or 1 when the received datablock broke its promise.
inline int fuzzPlayerDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   auto received = std::make_unique<PlayerData>();
   {
      GameFramework::ServerDataScope reading;
      received->unpackData(&stream);
      if (!GameFramework::isServerFileNameAllowed(received->shapeFile))
         return 1;
   }
   NetConnection::clearLastError();
   String error;
   if (!received->preload(false, error))
      return 0;
   if (received->recoverDelay > PlayerData::MaxDelay || received->jumpDelay > PlayerData::MaxDelay)
      return 1;
   if (received->minJumpSpeed == received->minJumpSpeed && received->maxJumpSpeed <= received->minJumpSpeed &&
       received->minJumpSpeed + 0.1f > received->minJumpSpeed)
      return 1;
   if (received->actionCount > PlayerData::NumActionAnims)
      return 1;
   return 0;
}
