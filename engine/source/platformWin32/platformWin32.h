// The native platform's process-wide state.
#pragma once

#include "core/util/tVector.h"
#include "platform/types.h"

struct WinPlatformState
{
   /// The module instance window classes are registered for (the stand-alone entry's, then the
   /// engine's own once it starts).
   void* appInstance = nullptr;
   /// Descriptors of the single-instance locks this process holds, until shutdown.
   Vector<S32> instanceLocks;
};

extern WinPlatformState winState;
