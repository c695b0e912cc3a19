// Fuzz entry points for a character as clients receive it: the ghost update and the control data, each
// read into a client character with a datablock, then a tick predicted on it.
//
// Besides not crashing, the update must leave a warp of at most the script's limit (at least one), a
// prediction count within its maximum, an action the datablock has, an action state that names one, and
// the shape base's promises kept; the control data must leave no control object (the connection has no
// ghosts to name).
#pragma once

#include "shapeBaseUpdateTarget.h"

#include "V3D/gameConnection.h"
#include "V3D/player.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

/// The character the update target reads into: it checks what the update left.
class FuzzPlayer : public Player
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      Player::unpackUpdate(connection, stream);
      const S32 action = S32(getActionAnim());
      const PlayerData* data = getPlayerData();
      if (mDelta.warpTicks < 0 || mDelta.warpTicks > std::max(smMaxWarpTicks, 1) ||
          mDelta.predictionCount > smMaxPredictionTicks || mState > RecoverState ||
          (action != S32(PlayerData::NullAction) && (!data || action >= data->actionCount)))
         broken = true;
      NetConnection::clearLastError();
      processTick(nullptr);
   }
   static inline bool broken = false;
};

inline int fuzzPlayerUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzPlayer::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzPlayer, PlayerData>(data, size);
   return result || FuzzPlayer::broken ? 1 : 0;
}

/// The control data of a character read by its controlling client, then a tick predicted on it.
inline int fuzzPlayerControlTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   static PlayerData datablock;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   Player player;
   player.markAsGhost(1);
   player.onNewDataBlock(&datablock);
   player.readPacketData(&connection, &stream);
   NetConnection::clearLastError();
   if (player.getState() > Player::RecoverState || player.getControlObject())
      return 1;
   player.interpolateTick(0.5f);
   return 0;
}
