// Thread identity: the id of the calling thread and the notion of the main thread.
#pragma once

#include "platform/types.h"

namespace ThreadManager
{
   /// The operating system's id of the calling thread.
   U32 getCurrentThreadId();
   /// True when the calling thread is the one that loaded the library (or first asked).
   bool isMainThread();
   inline bool compare(U32 a, U32 b) { return a == b; }
}

namespace Platform
{
   U32 getMainThreadId();
}
