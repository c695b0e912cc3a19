// Win32WindowManager: the window manager of this host. Its message pump is attached to the per-frame
// process signal (order 0.4) for as long as the manager exists.
#pragma once

#include "windowManager/platformWindowMgr.h"

class Win32WindowManager : public PlatformWindowManager
{
public:
   Win32WindowManager();
   ~Win32WindowManager() override;

   PlatformWindow* getFocusedWindow() override;
   PlatformWindow* getFirstWindow() override;
   void setParentWindow(WindowHandle parent) override;
   WindowHandle getParentWindow() override;
   void processCmdLineArgs(S32 argc, const char** argv) override;

   /// The per-frame message pump.
   void process();

private:
   WindowHandle mParentWindow = nullptr;
};
