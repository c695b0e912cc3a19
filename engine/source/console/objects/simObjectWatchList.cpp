// The watch list of an object's pointer fields.
#include "console/objects/simObjectWatchList.h"

#include "console/objects/simObject.h"

namespace
{
   bool holds(SimObject* const* objects, U32 count, const SimObject* object)
   {
      for (U32 i = 0; i < count; ++i)
         if (objects[i] == object)
            return true;
      return false;
   }
}

void SimObjectWatchList::update(SimObject* owner, SimObject* const* named, U32 count)
{
   // Stale watches go first, walking backwards so that an erase does not move entries still to be
   // checked.
   for (S32 w = S32(mWatched.size()) - 1; w >= 0; --w)
      if (!holds(named, count, mWatched[w]))
      {
         owner->clearNotify(mWatched[w]);
         mWatched.erase(U32(w));
      }
   for (U32 i = 0; i < count; ++i)
   {
      SimObject* object = named[i];
      // mWatched grows during this loop, so an object named twice is found the second time and
      // watched once.
      if (!object || object == owner || holds(mWatched.address(), mWatched.size(), object))
         continue;
      owner->deleteNotify(object);
      mWatched.push_back(object);
   }
}

void SimObjectWatchList::forget(SimObject* object)
{
   for (U32 w = 0; w < mWatched.size(); ++w)
      if (mWatched[w] == object)
      {
         // No clearNotify is needed for an object being deleted, and entries are distinct, so one
         // erase is enough.
         mWatched.erase(w);
         return;
      }
}
