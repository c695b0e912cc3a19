// The native platform's process-wide state.
#pragma once

#include "core/util/tVector.h"
#include "platform/types.h"
#include "platformWin32/winGDI.h"

struct WinPlatformState
{
   /// The module instance window classes are registered for (the stand-alone entry's, then the
   /// engine's own once it starts).
   void* appInstance = nullptr;
   /// Descriptors of the single-instance locks this process holds, until shutdown.
   Vector<S32> instanceLocks;
   /// The off-screen surface fonts are drawn into, from the host interface's start to its shutdown.
   WinGDI::MemoryContext* fontDC = nullptr;
   WinGDI::Bitmap* fontBMP = nullptr;
};

extern WinPlatformState winState;
