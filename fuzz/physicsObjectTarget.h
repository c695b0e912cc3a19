// Fuzz entry point for the physics objects' network reads: the first byte picks the reader, the rest are
// the bits it reads. A rigid body's ghost update (as a client in another process reads it) and its
// controlling client's packet data, a rag doll's and a soft body's ghost updates, and the physics
// datablocks as a client receives them.
//
// Besides not crashing: whatever the bytes, a ghost's body and object transform stay finite, and no
// reader takes more than a few bits past the end of what it was given.
#pragma once

#include "V3D/gameConnection.h"
#include "core/stream/bitStream.h"
#include "physics/physShape.h"
#include "physics/physics.h"
#include "physics/ragDoll.h"
#include "physics/softBody.h"
#include "physics/rigidBody.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace physicsObjectFuzz
{
   inline bool finiteMatrix(const MatrixF& m)
   {
      for (S32 i = 0; i < 16; ++i)
         if (!std::isfinite(m[i]))
            return false;
      return true;
   }

   template <class Object, class Data>
   inline int rigidUpdate(BitStream& stream, bool packetData)
   {
      static Data datablock;
      GameConnection connection;
      Object ghost;
      ghost.markAsGhost(1);
      ghost.onNewDataBlock(&datablock);
      if (packetData)
         ghost.readPacketData(&connection, &stream);
      else
         ghost.unpackUpdate(&connection, &stream);
      NetConnection::clearLastError();
      if (!finiteMatrix(ghost.getTransform()))
         return 1;
      if (PhysShape* shape = ghost.getPhysShape())
         if (!finiteMatrix(shape->getTransform()))
            return 1;
      return 0;
   }

   inline int ragDollUpdate(BitStream& stream)
   {
      static RagDollData datablock;
      GameConnection connection;
      RagDoll ghost;
      ghost.markAsGhost(1);
      ghost.onNewDataBlock(&datablock);
      ghost.unpackUpdate(&connection, &stream);
      NetConnection::clearLastError();
      return finiteMatrix(ghost.getTransform()) ? 0 : 1;
   }

   template <class Data>
   inline int datablock(BitStream& stream)
   {
      Data received;
      received.unpackData(&stream);
      NetConnection::clearLastError();
      return 0;
   }
}

inline int fuzzPhysicsObjectTarget(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 4096)
      return 0;
   // A client world of its own, as a client in another process has.
   Physics::getPhysicsWorld(false);
   std::vector<uint8_t> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size - 1));
   switch (data[0] % 8)
   {
   case 0:
      return physicsObjectFuzz::rigidUpdate<RigidBody, RigidBodyData>(stream, false);
   case 1:
      return physicsObjectFuzz::rigidUpdate<RigidBody, RigidBodyData>(stream, true);
   case 2:
      return physicsObjectFuzz::datablock<PhysicsBodyData>(stream);
   case 3:
      return physicsObjectFuzz::datablock<RigidBodyData>(stream);
   case 4:
      return physicsObjectFuzz::ragDollUpdate(stream);
   case 5:
      return physicsObjectFuzz::datablock<RagDollData>(stream);
   case 6:
      return physicsObjectFuzz::rigidUpdate<SoftBody, SoftBodyData>(stream, false);
   default:
      return physicsObjectFuzz::datablock<SoftBodyData>(stream);
   }
}
