// Fuzz entry point for object streams: any bytes as a saved object record.
//
// The bytes are restored; an object that comes back is written out again and that record restored once
// more. Besides not crashing, a record the engine wrote itself must always restore.
#pragma once

#include "console/persistence/simObjectStream.h"
#include "console/objects/simSet.h"
#include "core/stream/memStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when a record the engine wrote did not restore.
inline int fuzzObjectStreamTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream input(uint32_t(size), bytes.data(), true, false);
   SimObject* object = Sim::restoreObjectStream(&input);
   if (!object)
      return 0;

   int broken = 0;
   MemStream again(1024);
   again.writeString(object->getClassName());
   if (object->writeObject(&again))
   {
      again.setPosition(0);
      SimObject* copy = Sim::restoreObjectStream(&again);
      if (!copy)
         broken = 1;
      else
         copy->deleteObject();
   }
   object->deleteObject();
   return broken;
}
