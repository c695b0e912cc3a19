// Win32WindowManager: the window manager of this host, over the X server. Its message pump, attached
// to the per-frame process signal (order 0.4) for as long as the manager exists, takes the window
// system's events and the thread's posted messages, drains the window-message queue and gives every
// window its idle signal.
#pragma once

#include "windowManager/platformWindowMgr.h"

class Win32Window;

class Win32WindowManager : public PlatformWindowManager
{
   friend class Win32Window;

public:
   Win32WindowManager();
   ~Win32WindowManager() override;

   RectI getPrimaryDesktopArea() override;
   S32 getDesktopBitDepth() override;
   Point2I getDesktopResolution() override;
   void getMonitorRects(Vector<RectI>& regions) override;
   PlatformWindow* createWindow(GFXDevice* device, const GFXDisplayMode& mode) override;
   void getWindows(Vector<PlatformWindow*>& windows) override;
   PlatformWindow* getFocusedWindow() override;
   PlatformWindow* getWindowById(U32 id) override;
   PlatformWindow* getFirstWindow() override;
   void setParentWindow(WindowHandle parent) override;
   WindowHandle getParentWindow() override;
   void lowerCurtain() override;
   void raiseCurtain() override;
   void processCmdLineArgs(S32 argc, const char** argv) override;

   /// The per-frame message pump.
   void process();

   /// The work area and the whole rectangle of the monitor nearest to a screen rectangle.
   void getMonitorAreas(const RectI& near, RectI& workArea, RectI& monitor);
   bool hasCurtain() const { return mCurtainWindow != 0; }

private:
   void linkWindow(Win32Window* window);
   void unlinkWindow(Win32Window* window);

   S32 mWindowId = 0;
   Win32Window* mWindowListHead = nullptr;
   WindowHandle mParentWindow = nullptr;
   unsigned long mCurtainWindow = 0;
};
