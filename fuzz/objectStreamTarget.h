// Fuzz entry point for object streams: any bytes as a saved object record.
//
// The bytes are restored; an object that comes back is written out again and that record restored once
// more. Besides not crashing, a record the engine wrote itself must always restore, and a record that
// fails to restore must leave no object behind. What a restored set leaves in RootGroup (its members)
// is deleted after each input, so that objects do not pile up over a long run.
#pragma once

#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "console/persistence/simObjectStream.h"
#include "core/stream/memStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace objectStreamFuzz
{
   inline std::vector<SimObjectId> rootMembers()
   {
      std::vector<SimObjectId> ids;
      if (SimGroup* root = Sim::getRootGroup())
         for (SimObject* member : *root)
            ids.push_back(member->getId());
      std::sort(ids.begin(), ids.end());
      return ids;
   }

   /// Deletes the members of RootGroup that are not among before (sorted ids).
   inline void deleteRootMembersSince(const std::vector<SimObjectId>& before)
   {
      for (SimObjectId id : rootMembers())
         if (!std::binary_search(before.begin(), before.end(), id))
            if (SimObject* object = Sim::findObject(id))
               object->deleteObject();
   }
}

/// Returns 0, or 1 when a record the engine wrote did not restore or a failed restore left objects behind.
inline int fuzzObjectStreamTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   const std::vector<SimObjectId> before = objectStreamFuzz::rootMembers();
   std::vector<uint8_t> bytes(data, data + size);
   MemStream input(uint32_t(size), bytes.data(), true, false);
   SimObject* object = Sim::restoreObjectStream(&input);
   if (!object)
   {
      const bool leftBehind = objectStreamFuzz::rootMembers() != before;
      objectStreamFuzz::deleteRootMembersSince(before);
      return leftBehind ? 1 : 0;
   }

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
   objectStreamFuzz::deleteRootMembersSince(before);
   return broken;
}
