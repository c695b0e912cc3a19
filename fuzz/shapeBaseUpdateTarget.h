// Fuzz entry point for a shape object's ghost update as a client reads it: the bytes are the update's bits,
// read into a client object with a datablock.
//
// Besides not crashing, what the update leaves must be in range: a damage state that names a state, a
// damage within [0, maximum damage], script threads in a state with a sequence the wire can name, and
// sounds only of datablock ids.
#pragma once

#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "console/objects/simDatablock.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when the object broke its promise; Object is ShapeBase or a subclass, Data its datablock.
template <class Object, class Data>
inline int fuzzShapeUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   static Data datablock;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   Object object;
   object.markAsGhost(1);
   object.onNewDataBlock(&datablock);
   object.unpackUpdate(&connection, &stream);
   NetConnection::clearLastError();
   const S32 state = object.getDamageState();
   if (state < ShapeBase::Enabled || state > ShapeBase::Destroyed)
      return 1;
   for (U32 slot = 0; slot < ShapeBase::MaxScriptThreads; slot++)
   {
      const ShapeBase::Thread& thread = object.getScriptThread(slot);
      if (thread.state > ShapeBase::Thread::Pause || thread.sequence < -1 ||
          thread.sequence > ShapeBase::MaxThreadSequence)
         return 1;
   }
   for (U32 slot = 0; slot < ShapeBase::MaxSoundThreads; slot++)
   {
      const ShapeBase::Sound& sound = object.getSoundSlot(slot);
      if (sound.play && !SimDataBlock::isDataBlockId(sound.profile))
         return 1;
   }
   return object.getDamageLevel() >= 0.0f && object.getDamageLevel() <= object.getMaxDamage() ? 0 : 1;
}

inline int fuzzShapeBaseUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeUpdateTarget<ShapeBase, ShapeBaseData>(data, size);
}
