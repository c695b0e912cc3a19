// SimObjectWatchList: the objects an object must hear of the deletion of, because its pointer fields name
// them. The owner updates the list when such a field changes and clears the field itself in its
// onDeleteNotify, so that a field never names a freed object.
#pragma once

#include "core/util/tVector.h"

class SimObject;

class SimObjectWatchList
{
public:
   /// Watches, for owner, exactly the distinct non-null objects among named (never the owner itself),
   /// and withdraws the watch on objects no longer named.
   void update(SimObject* owner, SimObject* const* named, U32 count);
   /// Forgets an object that was deleted; the owner's onDeleteNotify calls it.
   void forget(SimObject* object);

private:
   /// The objects being watched, distinct and in no particular order.
   Vector<SimObject*> mWatched;
};
