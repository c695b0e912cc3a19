// PlatformWindowManager: the one manager of the engine's windows, created on first use. Each frame its
// message pump (on the process signal, order 0.4) takes the thread's posted messages and drains the
// engine's window-message queue.
#pragma once

#include "platform/types.h"
#include "windowManager/win32/winDispatch.h"

class PlatformWindow;

class PlatformWindowManager
{
public:
   virtual ~PlatformWindowManager() = default;

   /// The single manager; created on first use.
   static PlatformWindowManager* get();

   /// The first listed window whose isFocused is true, else null.
   virtual PlatformWindow* getFocusedWindow() = 0;
   /// The head of the window list, or null.
   virtual PlatformWindow* getFirstWindow() = 0;
   /// Prints "Setting parent HWND: %d" and stores the handle that new windows become children of.
   virtual void setParentWindow(WindowHandle parent) = 0;
   virtual WindowHandle getParentWindow() = 0;
   /// Takes "-window <handle>" from the command line (argv[0] is the program).
   virtual void processCmdLineArgs(S32 argc, const char** argv) = 0;
};
