// A count of the objects destroyed so far. Code that keeps a plain object pointer across script it runs
// (the interpreter's field registers) compares the count with the one it saw, so it looks the object up
// again only when some object may have gone in between.
#pragma once

#include "platform/types.h"

#include <atomic>

namespace Sim
{
   extern std::atomic<U32> gDestroyedObjects;

   inline U32 destroyedObjectCount() { return gDestroyedObjects.load(std::memory_order_relaxed); }
}
