// PhysicsHandles: the 32-bit handles through which a client in the server's process finds the server's
// physics objects (a rigid body's shape, a rag doll's bone set). A handle is an id into one process-wide
// table of weak references, never a pointer: an id that was never given out, or whose object is gone,
// resolves to null.
#pragma once

#include "core/util/refBase.h"
#include "platform/types.h"

namespace PhysicsHandles
{
   /// The handle of the object, the same one for as long as the object lives; 0 for none. Handles are not
   /// reused, so a stale one never names a newer object.
   U32 handleOf(WeakRefBase* object);
   /// The object of the handle while it lives; null otherwise.
   WeakRefBase* resolve(U32 handle);

   template <class T>
   T* resolveAs(U32 handle)
   {
      return dynamic_cast<T*>(resolve(handle));
   }
}
