// The process-wide table behind the physics handles: ids counting up from 1, each with a weak reference to
// its object, and the way back from an object to its id; entries whose object is gone are swept out now
// and then as new ones are made.
#include "physics/physicsHandles.h"

#include <unordered_map>

namespace
{
   struct Table
   {
      U32 next = 1;
      U32 madeSinceSweep = 0;
      std::unordered_map<U32, WeakRefPtr<WeakRefBase>> entries;
      std::unordered_map<WeakRefBase*, U32> handles;
   };

   constexpr U32 SweepEvery = 256;

   Table& table()
   {
      static Table sTable;
      return sTable;
   }

   void sweep(Table& t)
   {
      for (auto it = t.entries.begin(); it != t.entries.end();)
         it = it->second.isNull() ? t.entries.erase(it) : std::next(it);
      for (auto it = t.handles.begin(); it != t.handles.end();)
         it = t.entries.count(it->second) ? std::next(it) : t.handles.erase(it);
      t.madeSinceSweep = 0;
   }
}

U32 PhysicsHandles::handleOf(WeakRefBase* object)
{
   if (!object)
      return 0;
   Table& t = table();
   // A dead object's address may come back for a new one: its old entry then reads null and is replaced.
   const auto known = t.handles.find(object);
   if (known != t.handles.end())
   {
      const auto entry = t.entries.find(known->second);
      if (entry != t.entries.end() && entry->second.getPointer() == object)
         return known->second;
   }
   if (++t.madeSinceSweep >= SweepEvery)
      sweep(t);
   if (t.next == 0) // 0 stays "none", even after 2^32 handles
      t.next = 1;
   const U32 handle = t.next++;
   t.entries[handle] = WeakRefPtr<WeakRefBase>(object);
   t.handles[object] = handle;
   return handle;
}

WeakRefBase* PhysicsHandles::resolve(U32 handle)
{
   Table& t = table();
   const auto it = t.entries.find(handle);
   return it == t.entries.end() ? nullptr : it->second.getPointer();
}
